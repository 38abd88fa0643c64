// Image resources by kind and upper-case name.
#include "platform/gui/detail/image_resources.h"

#include <QFile>
#include <map>
#include <string>
#include <utility>

#include "platform/gui/gdi_defs.h"

namespace platform {
namespace {

// Built on first use, so it exists before any registration whatever the order of static
// initialisation.
std::map<std::pair<ResourceKind, std::string>, QByteArray>& registry()
{
    static std::map<std::pair<ResourceKind, std::string>, QByteArray> all;
    return all;
}

std::string keyOf(const char* name)
{
    // Numeric names become "#" and the number, so 101 gives "#101"; string names are upper-cased
    // in ASCII only, so "Logo" and "LOGO" share a key.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

}  // namespace

void addImageResource(ResourceKind kind, std::string_view name, std::string_view bytes)
{
    // Registering a name again replaces its bytes.
    registry()[{kind, keyOf(std::string(name).c_str())}] = QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QByteArray findImageResource(ResourceKind kind, const char* name)
{
    if (!name) return {};
    const std::string key = keyOf(name);
    // Registered bytes take precedence over compiled-in files.
    if (auto it = registry().find({kind, key}); it != registry().end()) return it->second;
    struct Place {
        ResourceKind kind;
        const char* folder;
        const char* extensions[2];
    };
    static const Place places[] = {{ResourceKind::Bitmap, ":/bitmaps/", {".bmp", ".png"}},
                                   {ResourceKind::Icon, ":/icons/", {".ico", ".png"}},
                                   {ResourceKind::Cursor, ":/cursors/", {".cur", ".png"}}};
    for (const Place& place : places) {
        if (place.kind != kind) continue;
        // The kind's own format is tried before .png, and the first file that opens is returned.
        for (const char* ext : place.extensions) {
            QFile f(QString::fromLatin1(place.folder) + QString::fromLatin1(key.c_str()) + QString::fromLatin1(ext));
            if (f.open(QIODevice::ReadOnly)) return f.readAll();
        }
    }
    return {};
}

bool hasImageResource(ResourceKind kind, std::string_view name)
{
    // A resource whose bytes are empty counts as missing.
    return !findImageResource(kind, std::string(name).c_str()).isEmpty();
}

}  // namespace platform
