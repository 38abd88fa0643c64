// Locks with waiting, append, delete, next code and table creation.
#include "lib/table_write.h"

#include <cstdio>
#include <cstdlib>

#include "lib/busy_wait.h"
#include "lib/files.h"
#include "lib/user_prompt.h"
#include "storage/commands.h"
#include "storage/order_commands.h"

namespace lib {

using xbase::Value;

namespace {

// Field width of NEXTCODE's result; snprintf pads on the left with blanks, so code 42 becomes
// eight blanks followed by "42".
constexpr int kCodeWidth = 10;

// Takes a snapshot of the caller's wait box before the retry loop can replace it with kBusyText,
// and puts it back only when retryUntil returns true.
void waitFor(const std::function<bool()>& attempt)
{
    SavedWaitBox saved;
    if (retryUntil(attempt, kBusyText)) saved.restore();
}

// The numeric value of the current record's CODICE, 0 when blank.
long currentCode()
{
    // strtol skips the leading blanks of a right-aligned code and stops at the first non-digit, so
    // "        41" gives 41.
    const Value v = storage::FIELDGET(storage::FIELDPOS("CODICE"));
    return v.isText() ? std::strtol(v.asText().c_str(), nullptr, 10) : 0;
}

bool codeBlank()
{
    const Value v = storage::FIELDGET(storage::FIELDPOS("CODICE"));
    return !v.isText() || v.asText().find_first_not_of(' ') == std::string::npos;
}

// Switches the current work area to record-number order and back.
class NaturalOrder {
public:
    // Remembers the order that was active, with an empty name standing for none, and restores it
    // on destruction; copying is deleted so the restore runs once.
    NaturalOrder() : previous_(storage::ORDSETFOCUS(Value::number(0))) {}
    ~NaturalOrder() { storage::ORDSETFOCUS(previous_.empty() ? Value::number(0) : Value::text(previous_)); }
    NaturalOrder(const NaturalOrder&) = delete;
    NaturalOrder& operator=(const NaturalOrder&) = delete;

private:
    std::string previous_;
};

}  // namespace

void DBLOCK(bool record)
{
    waitFor([record] { return record ? storage::RLOCK() : storage::FLOCK(); });
}

void DBAPP()
{
    // The table lock comes first so the append is made under it; the record lock is taken only
    // after an append that raised no network error.
    DBLOCK(false);
    waitFor([] {
        storage::DBAPPEND(Value::logical(false));
        return !storage::NETERR();
    });
    DBLOCK(true);
}

void DBDEL(bool commit)
{
    if (storage::EOF_()) return;
    DBLOCK(false);
    // Steps forward and back to learn which record follows, so the pointer can be sent there after
    // the delete.
    storage::DBSKIP(1);
    const long next = storage::RECNO();
    storage::DBSKIP(-1);
    storage::DBDELETE();
    if (commit) {
        storage::DBCOMMIT();
        storage::DBSKIP(0);
    }
    storage::DBGOTO(Value::number(static_cast<double>(next)));
    storage::DBUNLOCK();
}

bool DELREC()
{
    if (storage::EOF_()) {
        userPrompt().beep(440, 1);
        return false;
    }
    if (!userPrompt().okCancel("Confermi la cancellazione?", "Attenzione")) return false;
    DBDEL();
    return true;
}

std::string NEXTCODE(bool lock)
{
    // The current record is remembered so the scan leaves the caller where it was; the table lock
    // stops other copies from appending between reading the last code and using the next.
    const long recNo = storage::RECNO();
    if (lock) DBLOCK(false);
    long last = 0;
    {
        NaturalOrder natural;
        // The scan runs backwards from the physical bottom in record-number order and skips
        // records with a blank code; if the last code found is 41, the result is "        42".
        storage::DBGOBOTTOM();
        while (codeBlank() && !storage::BOF() && !storage::EOF_()) storage::DBSKIP(-1);
        if (!storage::EOF_()) last = currentCode();
        storage::DBGOTO(Value::number(static_cast<double>(recNo)));
    }
    if (lock) {
        DBLOCK(true);
    } else {
        storage::DBUNLOCK();
    }
    char code[32];
    std::snprintf(code, sizeof code, "%*ld", kCodeWidth, last + 1);
    return code;
}

void DBGEN(const std::string& file, const Value& structure, const Value& driver, std::int64_t minimum)
{
    if (ISFULL(FULLPATH(file), minimum)) {
        xbase::Error e;
        e.subSystem = "PALOMBRA";
        e.operation = "DBGEN";
        e.fileName = file;
        e.description = "Spazio sul disco insufficiente.";
        throw xbase::BreakError(e);
    }
    storage::DBCREATE(Value::text(file), structure, driver);
}

}  // namespace lib
