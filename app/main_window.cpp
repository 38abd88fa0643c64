// The main window with its menu, message bar and button bar, and the information dialog.
#include "app/main_window.h"

#include <functional>
#include <memory>
#include <vector>

#include "app/archive_dialog.h"
#include "app/backup.h"
#include "app/maintenance.h"
#include "app/record_hold.h"
#include "app/restore.h"
#include "app/startup.h"
#include "app/upgrade.h"
#include "lib/dialog_check.h"
#include "platform/gui/dialog_box.h"
#include "platform/gui/gdi_syscolor.h"
#include "records/articles.h"
#include "records/clients.h"
#include "records/machines.h"
#include "ui/bar.h"
#include "ui/btnbmp.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/image.h"
#include "ui/menu.h"
#include "ui/msgbar.h"
#include "ui/timer.h"
#include "ui/window.h"

namespace app {

namespace {

bool lReady = false;

// The archive check brings the archives up to date, then the private temporary folder is made.
// False when the sign-in lock table could not be made: the program must end.
bool startUp()
{
    AGGIORNADATABASE();
    return USER();
}

// The archive's name asked with the platform's file dialog.
std::string askArchive(const ArchiveDialog& d)
{
    ui::GetFileArgs g;
    g.cFilter = d.filter;
    g.cTitle = d.title;
    g.cInitDir = d.folder;
    g.lSave = !d.mustExist;
    g.cDefaultName = d.defaultName;
    const xbase::Value chosen = ui::CGETFILE(g);
    return chosen.isText() ? chosen.asText() : std::string();
}

// One command of the menu or the bar. Commands whose archive this version does not have yet
// stay greyed.
struct Command {
    const char* cPrompt;
    const char* cMsg;
    std::function<void()> bAction;
};

ui::TWindow* oMain = nullptr;

const Command kInterventi{"&Interventi...", "Gestione interventi", {}};
const Command kClienti{"&Clienti...", "Gestione clienti", records::CLIENTI};
const Command kMacchine{"M&acchine...", "Gestione macchine", records::MACCHINE};
const Command kArticoli{"A&rticoli...", "Gestione articoli", records::ARTICOLI};
const Command kManutenzione{"&Manutenzione archivi", "Compatta gli archivi e ricostruisce gli indici",
                            [] { MANUTENZIONE(); }};
const Command kStampante{"&Imposta stampante...", "Seleziona la stampante", {}};
const Command kSalva{"&Salvataggio dati...", "Salva tutti gli archivi", [] { SALVA(askArchive); }};
const Command kRicarica{"&Ripristino dati...", "Ricarica tutti gli archivi", [] {
                            // Without the users' index the program cannot go on.
                            if (RICARICA(askArchive) == RestoreResult::UsersIndexLost && oMain) oMain->End();
                        }};
const Command kInformazioni{"&Informazioni", "Visualizza informazioni sul programma",
                            [] { INFOS(kProgramTitle, kProgramVersion, kProgramYear); }};

// An item of the menu on top of the definition stack; nullptr makes a separator.
void menuItem(const Command* c)
{
    if (!c) {
        ui::MENUITEM();
        return;
    }
    ui::MENUITEM(c->cPrompt, c->cMsg, false, [c](ui::TMenuItem&) { c->bAction(); }, {}, 0, 0,
                 [c](ui::TMenuItem&) { return lReady && bool(c->bAction); });
}

std::unique_ptr<ui::TMenu> buildMenu()
{
    struct Submenu {
        const char* cPrompt;
        std::vector<const Command*> aItems;
    };
    const Submenu aMenus[] = {
        {"&Modifica", {&kInterventi, nullptr, &kClienti, &kMacchine, &kArticoli}},
        {"&Servizio", {&kManutenzione, nullptr, &kStampante, nullptr, &kSalva, &kRicarica}},
        {"&?", {&kInformazioni}}};
    auto oMenu = ui::TMenu::New();
    for (const Submenu& m : aMenus) {
        ui::MENUITEM(m.cPrompt);
        for (const Command* c : m.aItems) menuItem(c);
        ui::ENDMENU();
    }
    ui::ENDMENU();
    return oMenu;
}

// The button bar: four bitmap buttons with their caption under the picture, the same text as
// tooltip; a gap separates Interventi from the three other archives.
ui::TBar* buildBar(ui::TWindow& oWnd)
{
    struct BarButton {
        const char* cResName;
        const char* cCaption;
        bool lGroup;
        const Command* c;
    };
    const BarButton aButtons[] = {{"INTERVENTI", "Interventi", false, &kInterventi},
                                  {"CLIENTI", "Clienti", true, &kClienti},
                                  {"MACCHINE", "Macchine", false, &kMacchine},
                                  {"ARTICOLI", "Articoli", false, &kArticoli}};
    ui::TBar* oBar = ui::TBar::New(oWnd, 65, 55, "TOP", nullptr, true, 55);
    for (const BarButton& b : aButtons) {
        ui::BtnBmpArgs a;
        a.cResName = b.cResName;
        a.cCaption = b.cCaption;
        a.cToolTip = std::string(b.cCaption);
        const Command* c = b.c;
        a.bWhen = [c](ui::TWindow&) { return lReady && bool(c->bAction); };
        ui::TBtnBmp::NewBar([c](ui::TBtnBmp&) { c->bAction(); }, b.lGroup, *oBar, a);
    }
    return oBar;
}

}  // namespace

bool mainWindowReady() { return lReady; }

bool MAIN()
{
    writeDefaultSettings();
    lReady = false;
    // The menu outlives the window: the window destroys the menu's handles when it goes, the
    // menu object itself is freed here.
    std::unique_ptr<ui::TMenu> oMenu = buildMenu();
    ui::TWindow oWnd;
    ui::WindowArgs a;
    a.cTitle = kProgramTitle;
    a.oMenu = oMenu.get();
    a.oIcon = std::make_shared<ui::TIcon>("ICONA");
    a.nClrFore = platform::GetSysColor(platform::COLOR_WINDOWTEXT);
    a.nClrBack = platform::GetSysColor(platform::COLOR_APPWORKSPACE);
    oWnd.New(a);
    oMain = &oWnd;
    ui::TMsgBar::New(oWnd, "", true, true, true);
    ui::TBar* oBar = buildBar(oWnd);

    bool lEnded = false;
    std::unique_ptr<ui::TTimer> oHold;
    ui::ActivateArgs act;
    act.cShow = "MAXIMIZED";
    act.bInit = [&](ui::TWindow& self) -> std::optional<bool> {
        if (!startUp()) {
            lEnded = true;
            self.End();
            return {};
        }
        lReady = true;
        oBar->AEvalWhen();
        oHold = holdRecordOnRequest(self);
        return {};
    };
    oWnd.Activate(act);
    oMain = nullptr;
    lReady = false;
    return !lEnded;
}

void INFOS(const std::string& cTitle, const std::string& cVersion, const std::string& cYear)
{
    ui::TDialog oDlg;
    ui::DialogArgs a;
    a.cResName = "INFOS";
    oDlg.New(a);
    // The logo is drawn larger than its place and shown scaled down to it.
    ui::TImage::ReDefine(101, oDlg, "RUDO", {}, {}, {}, true);
    ui::TButton::ReDefine(201, [&oDlg](ui::TButton&) { oDlg.End(); }, oDlg);
    ui::DialogActivateArgs act;
    act.lCentered = true;
    act.bValid = [&oDlg](ui::TWindow&) { return lib::VALID(oDlg, false); };
    act.bInit = [&](ui::TWindow& self) -> std::optional<bool> {
        platform::SetDlgItemText(self.hWnd, 102, cTitle);
        platform::SetDlgItemText(self.hWnd, 103, "Versione: " + cVersion);
        platform::SetDlgItemText(self.hWnd, 104, "© " + cYear + " Rudo Servizi Tecnici. Tutti i diritti riservati.");
        return {};
    };
    oDlg.Activate(act);
}

}  // namespace app
