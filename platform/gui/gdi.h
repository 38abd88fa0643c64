// The whole drawing and printing interface in one include.
#pragma once

#include "platform/gui/gdi_bitmap.h"
#include "platform/gui/gdi_blit.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_defs.h"
#include "platform/gui/gdi_draw.h"
#include "platform/gui/gdi_icon.h"
#include "platform/gui/gdi_objects.h"
#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/gdi_text.h"
#include "platform/gui/metafile_pages.h"
#include "platform/gui/printer_devices.h"
