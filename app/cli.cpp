// Argument parsing and the jobs of palombra-cli.
#include "app/cli.h"

#include <charconv>
#include <memory>
#include <optional>

#include "app/archive_check.h"
#include "app/backup.h"
#include "app/csv_export.h"
#include "app/demo_data.h"
#include "app/maintenance.h"
#include "app/restore.h"
#include "app/schemas.h"
#include "app/startup.h"
#include "app/upgrade.h"
#include "lib/engine_settings.h"
#include "lib/net_error.h"
#include "lib/user_prompt.h"
#include "platform/folders.h"
#include "platform/text_encoding.h"
#include "storage/commands.h"
#include "storage/cdx_integrity.h"
#include "ui/error_text.h"
#include "xbase/ascii_case.h"

namespace app {

namespace {

// Help text kept in the program's Windows-1252 encoding like every other message; it is written
// only through say, so the help reaches scripts with its accented letters as UTF-8.
constexpr const char* kHelp =
    "Uso: palombra-cli COMANDO CARTELLA [OPZIONI]\n"
    "\n"
    "Lavori sugli archivi di PALOMBRA - Gestione Interventi, senza finestra.\n"
    "\n"
    "Comandi:\n"
    "  demo CARTELLA [--interventi N] [--seme S]\n"
    "        crea gli archivi nella cartella (creata se manca) e li riempie di dati\n"
    "        dimostrativi: clienti, macchine, articoli e N interventi (1000 se non indicato);\n"
    "        lo stesso seme S dà sempre gli stessi dati (1 se non indicato)\n"
    "  verifica CARTELLA\n"
    "        controlla tabelle, file memo e indici; scrive un guasto per riga ed esce con 1\n"
    "        se ne trova\n"
    "  manutenzione CARTELLA\n"
    "        crea gli archivi mancanti, porta quelli di versioni precedenti alla struttura\n"
    "        attuale, li compatta e ricostruisce gli indici senza chiedere conferma,\n"
    "        attendendo che gli altri programmi li lascino liberi\n"
    "  esporta CARTELLA TABELLA\n"
    "        scrive la tabella (INTERVENTI, CLIENTI, MACCHINE o ARTICOLI) in formato CSV\n"
    "        UTF-8, con la riga dei nomi dei campi, sullo standard output\n"
    "  salva CARTELLA ARCHIVIO.zip\n"
    "        salva tabelle e file memo della cartella nell'archivio zip, attendendo che\n"
    "        gli altri programmi finiscano di scriverli; un archivio con lo stesso nome è\n"
    "        sostituito solo a salvataggio concluso\n"
    "  ripristina ARCHIVIO.zip CARTELLA\n"
    "        rimette nella cartella (creata se manca) i file dell'archivio zip, poi aggiorna\n"
    "        gli archivi e ne ricostruisce gli indici; un archivio danneggiato lascia la\n"
    "        cartella com'era\n"
    "  aiuto\n"
    "        mostra questo testo\n"
    "\n"
    "Stato di uscita: 0 lavoro concluso, 1 guasti trovati o lavoro non riuscito,\n"
    "2 argomenti errati.\n";

// Writes program text (Windows-1252) as UTF-8.
void say(std::ostream& s, const std::string& text) { s << platform::utf8FromCp1252(text); }

// Every argument error goes through here: the problem line, then the pointer to the help command,
// both on err. It returns kExitUsage so callers can return it directly. The tests compare this
// two-line text exactly.
int usage(std::ostream& err, const std::string& problem)
{
    say(err, "palombra-cli: " + problem + "\n");
    say(err, "Per l'elenco dei comandi: palombra-cli aiuto\n");
    return kExitUsage;
}

// A whole number written in full, at least least.
std::optional<long> wholeNumber(const std::string& text, long least)
{
    long v = 0;
    // from_chars accepts no leading spaces or plus sign, and it reports an error for an empty text
    // or a value too large for long. All of these become nullopt.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed: "12x" stops at the x and is refused, and "-1" parses but
    // falls below a least of 0.
    if (ec != std::errc() || end != text.data() + text.size() || v < least) return std::nullopt;
    return v;
}

// The process set-up every job shares: the engine's settings, the error answers of a job without
// windows, messages on the error stream, and index damage reported instead of ending the process.
class JobEnvironment {
public:
    // Members are initialised in declaration order, so the job's error handler is in place before
    // the console prompt replaces the previous one. The previous prompt is kept so the destructor
    // can put it back.
    explicit JobEnvironment(std::ostream& err)
        : handler_(lib::jobErrorHandler),
          previousPrompt_(lib::setUserPrompt(std::make_shared<lib::ConsolePrompt>(err, true)))
    {
        lib::applyProgramSettings();
        // Replaces the index layer's response to damage with a handler that reports the failure
        // through the prompt, in Italian with the engine's number and message. It then throws
        // BreakError, so the damage unwinds the running job instead of ending the process. The
        // previous handler is saved for the destructor.
        previousStop_ = storage::cdx::setIntegrityStop([](const storage::cdx::IntegrityFailure& f) {
            xbase::Error e;
            e.genCode = xbase::gen::kCorruption;
            e.subSystem = "DBFCDX";
            e.description = "errore irrecuperabile " + std::to_string(f.number) + ": " + f.message;
            lib::userPrompt().info(e.description, "Errore");
            throw xbase::BreakError(e);
        });
    }
    // Tables are closed first, under protect, so a failure while closing cannot escape the
    // destructor. The integrity handler and the prompt are then restored in the reverse of their
    // setup order. The scoped error handler member ends last, when the members are destroyed.
    ~JobEnvironment()
    {
        xbase::protect([] { storage::DBCLOSEALL(); });
        storage::cdx::setIntegrityStop(previousStop_);
        lib::setUserPrompt(previousPrompt_);
    }
    // Not copyable: a copy would close the tables and restore the saved handlers a second time.
    JobEnvironment(const JobEnvironment&) = delete;
    JobEnvironment& operator=(const JobEnvironment&) = delete;

private:
    xbase::ScopedErrorHandler handler_;
    std::shared_ptr<lib::UserPrompt> previousPrompt_;
    storage::cdx::IntegrityStop previousStop_;
};

// Creates the folder when it is missing; false after a message when that fails.
bool ensureFolder(const std::string& folder, std::ostream& err)
{
    // An existing folder is accepted as it is; createFolder reports success with 0.
    if (platform::isFolder(folder) || platform::createFolder(folder) == 0) return true;
    say(err, "palombra-cli: impossibile creare la cartella " + folder + "\n");
    return false;
}

// Options are read in pairs from the third argument on, and all of them are checked before
// anything is written, so a bad option leaves no folder behind. A later repeat of an option
// overrides the earlier one. Example: demo X --seme 3 --interventi 0 sets seed 3 and no
// interventions.
int demo(const std::vector<std::string>& args, std::ostream& err)
{
    DemoSize size;
    long seed = 1;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (args[i] != "--interventi" && args[i] != "--seme") return usage(err, "opzione sconosciuta: " + args[i]);
        // Example: demo X --seme has size 3; at i = 2 the value would be at index 3, past the end.
        if (i + 1 >= args.size()) return usage(err, "manca il valore dell'opzione " + args[i]);
        // No interventions is an empty start with the other archives filled; a seed is positive.
        std::optional<long> v = wholeNumber(args[i + 1], args[i] == "--interventi" ? 0 : 1);
        // On success, the conditional expression below picks either the size field or the seed as
        // the target of the single assignment.
        if (!v) return usage(err, "valore non valido per " + args[i] + ": " + args[i + 1]);
        (args[i] == "--interventi" ? size.interventions : seed) = *v;
    }
    if (!ensureFolder(args[1], err)) return kExitFailed;
    // The folder becomes current before the environment and the archives are set up, so the
    // settings and the tables are created inside it.
    platform::setCurrentFolder(args[1]);
    JobEnvironment job(err);
    writeDefaultSettings();
    if (!CREATEDB(archiveSchemas(), false)) return kExitFailed;
    // The seed is at least 1 after parsing, so the cast to unsigned never wraps. Any engine error
    // while filling is caught here and printed in the error dialog's words.
    std::optional<xbase::Error> e = xbase::protect([&] { fillDemo(size, static_cast<std::uint64_t>(seed)); });
    if (e) {
        say(err, "palombra-cli: " + ui::errorLine(*e) + "\n");
        return kExitFailed;
    }
    // The closing maintenance decides the exit status, so demo data that fail it count as a failed
    // job.
    return MANUTENZIONE(false) ? kExitOk : kExitFailed;
}

int check(std::ostream& out, std::ostream& err)
{
    JobEnvironment job(err);
    std::vector<std::string> faults = checkArchives();
    // One fault per line on out. A sound folder gives empty output and 0, which the tests rely on.
    for (const std::string& f : faults) say(out, f + "\n");
    return faults.empty() ? kExitOk : kExitFailed;
}

// The check of start-up (missing archives created, old structures converted) and then the
// maintenance, so that old archives reach the current structure without the window.
int maintain(std::ostream& err)
{
    JobEnvironment job(err);
    return MANUTENZIONE(false, true) ? kExitOk : kExitFailed;
}

int exportTable(const std::string& table, std::ostream& out, std::ostream& err)
{
    // Upper-casing lets "clienti" name the same table as "CLIENTI".
    const std::string name = xbase::upperAscii(table);
    // The users table has a schema but is refused here, so only the four tables named in the
    // message can be exported.
    if (findSchema(name) == nullptr || name == usersSchema().table) {
        return usage(err, "tabella sconosciuta: " + table + " (INTERVENTI, CLIENTI, MACCHINE o ARTICOLI)");
    }
    // Checked before the environment is set up, so a missing file gives a plain message and status
    // 1 without opening anything; the name is relative to the folder runCli made current.
    if (!platform::exists(name + ".DBF")) {
        say(err, "palombra-cli: manca l'archivio " + name + ".DBF\n");
        return kExitFailed;
    }
    JobEnvironment job(err);
    // Errors while reading, such as a table too short for its header, are caught and printed as
    // one line in the dialog's words.
    std::optional<xbase::Error> e = xbase::protect([&] { exportCsv(name, out); });
    if (e) {
        say(err, "palombra-cli: " + ui::errorLine(*e) + "\n");
        return kExitFailed;
    }
    return kExitOk;
}

// salva CARTELLA ARCHIVIO and ripristina ARCHIVIO CARTELLA: the archive's name is what the
// file dialog would have answered, taken from the folder the tool was started in.
int archiveJob(const std::vector<std::string>& args, std::ostream& err)
{
    // The two commands put folder and archive in opposite positions, so save decides which
    // argument is which.
    const bool save = args[0] == "salva";
    if (args.size() < 3) {
        // Tells which argument is missing from the position it would hold. For salva, with only
        // the command the folder is missing, and with two arguments the archive is. For ripristina
        // the archive comes first, so it is the other way round.
        const bool folderMissing = save ? args.size() < 2 : args.size() == 2;
        return usage(err, folderMissing ? "manca la cartella degli archivi" : "manca il nome dell'archivio zip");
    }
    if (args.size() > 3) return usage(err, "troppi argomenti");
    const std::string& folder = save ? args[1] : args[2];
    // Made absolute before the current folder changes, so a relative archive name still refers to
    // the folder the tool was started in.
    const std::string archive = platform::absolutePath(save ? args[2] : args[1]);
    // salva needs an existing folder and treats a missing one as an argument error; ripristina
    // creates its target instead.
    if (save && !platform::isFolder(folder)) return usage(err, "la cartella non esiste: " + folder);
    if (!save && !ensureFolder(folder, err)) return kExitFailed;
    platform::setCurrentFolder(folder);
    JobEnvironment job(err);
    // Answers in place of the file dialog: whatever dialog is asked for, the answer is the archive
    // from the command line.
    const ArchiveNameAsk given = [&archive](const ArchiveDialog&) { return archive; };
    if (save) return SALVA(given) ? kExitOk : kExitFailed;
    const RestoreResult restored = RICARICA(given);
    // A lost users index gets its own message on top of the failing status.
    if (restored == RestoreResult::UsersIndexLost) say(err, "palombra-cli: impossibile ricostruire l'indice USERS.NTX\n");
    return restored == RestoreResult::Restored ? kExitOk : kExitFailed;
}

}  // namespace

// The dispatch order matters. Help needs no folder, and salva and ripristina check their own
// argument layout. Demo is sent off before the folder test because it creates its folder. The
// other commands run only after the folder exists and has become current.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) return usage(err, "manca il comando");
    const std::string& command = args[0];
    if (command == "aiuto" || command == "--help" || command == "-h") {
        say(out, kHelp);
        return kExitOk;
    }
    if (command == "salva" || command == "ripristina") return archiveJob(args, err);
    // Argument counts include the command: esporta needs folder and table, while verifica and
    // manutenzione need only the folder. Demo is exempt from the exact count because its options
    // follow.
    const std::size_t expected = command == "esporta" ? 3 : 2;
    if (command != "demo" && command != "verifica" && command != "manutenzione" && command != "esporta") {
        return usage(err, "comando sconosciuto: " + command);
    }
    if (args.size() < 2) return usage(err, "manca la cartella degli archivi");
    // Example: "esporta DATI" has 2 of 3 arguments and lacks the table; "verifica DATI altro" has
    // 3 of 2 and is refused as too many.
    if (command != "demo" && args.size() != expected) {
        return usage(err, args.size() < expected ? "manca il nome della tabella" : "troppi argomenti");
    }
    if (command == "demo") return demo(args, err);
    // A missing folder is an argument error with status 2, not a failed job.
    if (!platform::isFolder(args[1])) return usage(err, "la cartella non esiste: " + args[1]);
    platform::setCurrentFolder(args[1]);
    if (command == "verifica") return check(out, err);
    if (command == "manutenzione") return maintain(err);
    return exportTable(args[2], out, err);
}

}  // namespace app
