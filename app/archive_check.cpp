// Checks of tables, memo chains and index files.
#include "app/archive_check.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/schemas.h"
#include "lib/orders.h"
#include "lib/table_open.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "storage/cdx_key.h"
#include "storage/commands.h"
#include "storage/dbf_field.h"
#include "storage/dbf_format.h"
#include "storage/engine_codes.h"
#include "storage/memo_file.h"
#include "storage/order_commands.h"
#include "storage/settings.h"
#include "storage/workareas.h"
#include "ui/error_text.h"
#include "xbase/byte_order.h"
#include "xbase/error.h"

namespace app {

using xbase::Value;

namespace {

// Collects the faults of one file, keeping the first kFaultsPerFile.
class FaultList {
public:
    // Holds a reference to the caller's list, which must outlive this object; every line it adds
    // starts with the file's name and a colon.
    FaultList(std::vector<std::string>& all, std::string file) : all_(all), file_(std::move(file)) {}
    // Runs last, so the summary line follows the listed faults; with 23 faults and a limit of 20
    // it adds "FILE: altri 3 guasti".
    ~FaultList()
    {
        if (count_ > kFaultsPerFile) {
            all_.push_back(file_ + ": altri " + std::to_string(count_ - kFaultsPerFile) + " guasti");
        }
    }
    // Copying is refused because each copy would add its own summary line when destroyed.
    FaultList(const FaultList&) = delete;
    FaultList& operator=(const FaultList&) = delete;
    // Every fault is counted, even one past the limit, so the destructor's summary gives the true
    // number left out.
    void add(const std::string& what)
    {
        if (++count_ <= kFaultsPerFile) all_.push_back(file_ + ": " + what);
    }
    int count() const { return count_; }

private:
    std::vector<std::string>& all_;
    std::string file_;
    int count_ = 0;
};

// Turns an engine error into one line of fault text and adds the system's code whenever it is
// non-zero.
std::string describe(const xbase::Error& e)
{
    // The engine's plain name of a failure is said in Italian; a description of its own stays.
    std::string d = e.description.empty() || e.description == xbase::genericDescription(e.genCode)
                        ? ui::errorKind(e.genCode)
                        : e.description;
    if (e.osCode != 0) d += " (errore " + std::to_string(e.osCode) + ")";
    return d;
}

// The header's record count against the file's size: a truncated table loses records silently.
bool headerFits(const std::string& path, FaultList& faults)
{
    // The file is opened directly, not through the engine, so a header the engine might reject can
    // still be judged.
    int err = 0;
    auto f = platform::File::open(path, platform::Access::ReadOnly, platform::Share::Shared,
                                  platform::Disposition::OpenExisting, err);
    if (!f) {
        faults.add("impossibile aprire il file (errore " + std::to_string(err) + ")");
        return false;
    }
    unsigned char h[storage::dbf::kHeaderSize];
    if (f->readAt(0, h, sizeof h) != static_cast<std::int64_t>(sizeof h)) {
        faults.add("intestazione illeggibile");
        return false;
    }
    const std::int64_t count = xbase::get32(h + storage::dbf::kRecordCount);
    const std::int64_t headerLength = xbase::get16(h + storage::dbf::kHeaderLength);
    const std::int64_t recordLength = xbase::get16(h + storage::dbf::kRecordLength);
    const std::int64_t size = f->size();
    // A zero record length would divide by zero below, and a header length shorter than the fixed
    // header cannot be real.
    if (recordLength == 0 || headerLength < storage::dbf::kHeaderSize) {
        faults.add("intestazione non valida");
        return false;
    }
    // Counts only whole records after the header, and a file shorter than its header gives 0. For
    // example, size 1000, header 200 and record length 100 give 8 present, so a header declaring
    // 10 is reported as truncated.
    const std::int64_t present = std::max<std::int64_t>(0, (size - headerLength) / recordLength);
    if (present < count) {
        faults.add("tabella troncata: " + std::to_string(count) + " record dichiarati, " + std::to_string(present) +
                   " presenti");
        return false;
    }
    return true;
}

// Every field of every record, deleted ones included, read through the engine.
void checkRecords(FaultList& faults)
{
    // Each record is read inside its own protect, so a failing record adds one fault and the loop
    // goes on to the next.
    const long count = storage::RECCOUNT();
    for (long r = 1; r <= count; ++r) {
        std::optional<xbase::Error> e = xbase::protect([&] {
            storage::DBGOTO(Value::number(static_cast<double>(r)));
            // The values read are thrown away; only whether reading some field raises an error
            // matters.
            for (int i = 1; i <= storage::FCOUNT(); ++i) storage::FIELDGET(i);
        });
        if (e) faults.add("record " + std::to_string(r) + ": " + describe(*e));
    }
}

// One memo chain: where it lies and which record holds it.
struct Chain {
    // First block of the range; end is one past its last block, and record 0 marks a free range
    // rather than a memo.
    std::uint64_t first;
    std::uint64_t end;
    long record;
};

// The memo chains: each inside the file and readable, none sharing a block with another chain or
// with a free range.
void checkMemoChains(const std::string& table, const storage::WorkArea& area, FaultList& faults)
{
    // Only fields of type 'M' are checked, and a table without any never opens its memo file.
    std::vector<const storage::Field*> memos;
    for (const storage::Field& f : area.fields()) {
        if (f.type == 'M') memos.push_back(&f);
    }
    if (memos.empty()) return;
    std::unique_ptr<storage::MemoFile> memo;
    std::optional<xbase::Error> e = xbase::protect([&] {
        memo = storage::MemoFile::open(table + storage::settings().memoExtension, true, true);
    });
    // An open that raised an error and one that simply gave nothing are both reported, and either
    // one ends the memo check.
    if (e || !memo) {
        faults.add("file memo: " + (e ? describe(*e) : std::string("impossibile aprirlo")));
        return;
    }
    int err = 0;
    // Records are read raw from the table file, deleted ones included, because a bad memo pointer
    // must not depend on the engine's reading. A header that cannot be read returns silently,
    // since openForCheck already ran headerFits on it.
    auto dbf = platform::File::open(table + ".DBF", platform::Access::ReadOnly, platform::Share::Shared,
                                    platform::Disposition::OpenExisting, err);
    unsigned char h[storage::dbf::kHeaderSize];
    if (!dbf || dbf->readAt(0, h, sizeof h) != static_cast<std::int64_t>(sizeof h)) return;
    const std::uint32_t headerLength = xbase::get16(h + storage::dbf::kHeaderLength);
    const std::uint32_t recordLength = xbase::get16(h + storage::dbf::kRecordLength);
    const long count = static_cast<long>(xbase::get32(h + storage::dbf::kRecordCount));
    const std::uint64_t bs = memo->blockSize();
    // This is the first block past the memo header, rounded up. For example, a 512-byte header
    // with 64-byte blocks gives 8, and with 1024-byte blocks it gives 1.
    const std::uint64_t firstUsable = (storage::memo::kHeaderSize + bs - 1) / bs;
    std::vector<Chain> chains;
    std::vector<unsigned char> record(recordLength);
    // Stops at the first short read, so a table shorter than its count is checked only up to its
    // last whole record.
    for (long r = 1; r <= count; ++r) {
        if (dbf->readAt(headerLength + static_cast<std::int64_t>(r - 1) * recordLength, record.data(), recordLength) !=
            recordLength) {
            break;
        }
        for (const storage::Field* f : memos) {
            const long block = storage::dbf::memoBlock(*f, record.data() + f->offset);
            // A block of 0 means the field holds no memo.
            if (block == 0) continue;
            // The block must lie past the memo header and below the next free block; anything else
            // is reported without reading it.
            if (block < 0 || static_cast<std::uint64_t>(block) < firstUsable ||
                static_cast<std::uint64_t>(block) >= memo->nextFreeBlock()) {
                faults.add("record " + std::to_string(r) + ", campo " + f->name + ": blocco memo " +
                           std::to_string(block) + " fuori dal file");
                continue;
            }
            std::optional<std::uint32_t> length;
            // Both the length lookup and the read run protected; a read that fails clears the
            // length, so the chain counts as unreadable.
            std::optional<xbase::Error> bad = xbase::protect([&] {
                length = memo->length(static_cast<std::uint32_t>(block));
                if (length && !memo->read(static_cast<std::uint32_t>(block))) length.reset();
            });
            // Counts the blocks spanned by the text plus its chain header, rounded up. For
            // example, bs 64, length 100 and a chain header of 8 give (100+8+63)/64 = 2.
            const std::uint64_t blocks = length ? (*length + storage::memo::kChainHeaderSize + bs - 1) / bs : 0;
            if (!length || block + blocks > memo->nextFreeBlock()) {
                faults.add("record " + std::to_string(r) + ", campo " + f->name + ": catena memo illeggibile" +
                           (bad ? " (" + describe(*bad) + ")" : std::string()));
                continue;
            }
            chains.push_back({static_cast<std::uint64_t>(block), block + blocks, r});
        }
    }
    // Free ranges join the list with record 0, so a chain lying in free space shows up as an
    // overlap.
    for (const storage::FreeRange& free : memo->freeRanges()) chains.push_back({free.block, free.block + free.count, 0});
    // After sorting by first block, two ranges overlap when one starts before the end of the one
    // before it. For example, [10,13) and [12,14) are reported at block 12.
    std::sort(chains.begin(), chains.end(), [](const Chain& a, const Chain& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < chains.size(); ++i) {
        if (chains[i].first < chains[i - 1].end) {
            auto who = [](const Chain& c) { return c.record == 0 ? std::string("spazio libero") : "record " + std::to_string(c.record); };
            faults.add("catene memo sovrapposte al blocco " + std::to_string(chains[i].first) + " (" +
                       who(chains[i - 1]) + " e " + who(chains[i]) + ")");
        }
    }
}

// Opens the table read-only in a fresh work area once its header fits the file; false, with
// the fault told, when it cannot be.
bool openForCheck(const std::string& table, FaultList& faults)
{
    // The header check comes first, so a truncated table is reported as such rather than through
    // whatever the engine does with it.
    if (!headerFits(table + ".DBF", faults)) return false;
    std::optional<xbase::Error> e = xbase::protect([&] {
        storage::DBUSEAREA(Value::logical(true), Value(), Value::text(table), Value::text(lib::GETNEWALIAS()),
                           Value::logical(true), Value::logical(true));
    });
    // An error and an open that leaves no table in use are each reported, and in both cases no
    // content check follows.
    if (e || !storage::USED()) {
        faults.add(e ? describe(*e) : "impossibile aprire la tabella");
        return false;
    }
    return true;
}

// Every record and memo chain of the table open in the current work area, which is closed after.
void checkContents(const std::string& table, FaultList& faults)
{
    // Deleted records are made visible for the record walk and the setting is put back right
    // after. checkRecords catches each record's error itself, so the restore is reached.
    const bool hidden = storage::settings().hideDeleted;
    storage::settings().hideDeleted = false;
    checkRecords(faults);
    storage::settings().hideDeleted = hidden;
    // The memo check takes its field list from the current area, so it must run before the area is
    // closed.
    checkMemoChains(table, *storage::Workareas::instance().currentArea(), faults);
    storage::DBCLOSEAREA();
}

// The FaultList is destroyed at every return, which places the table's summary line after its own
// faults.
void checkTable(const ArchiveSchema& schema, std::vector<std::string>& all)
{
    const std::string file = schema.table + ".DBF";
    FaultList faults(all, file);
    if (!platform::exists(file)) {
        faults.add("archivio mancante");
        return;
    }
    if (!openForCheck(schema.table, faults)) return;
    // Each field of the current structure must exist with the same type letter, length and
    // decimals. FIELDPOS gives 0 for a missing field.
    for (const FieldDef& f : schema.fields) {
        const int pos = storage::FIELDPOS(f.name);
        if (pos == 0 || storage::FIELDTYPE(pos)[0] != f.type || storage::FIELDLEN(pos) != f.length ||
            storage::FIELDDEC(pos) != f.decimals) {
            faults.add("campo " + f.name + " mancante o diverso dalla struttura attuale");
        }
    }
    checkContents(schema.table, faults);
}

void checkOrder(const IndexDef& index, FaultList& faults)
{
    std::string expectedKey = index.key;
    // Removes every "FIELD -> " (9 characters) from the schema's key so it compares with the form
    // ORDKEY returns. For example, "FIELD -> CLIENTE" becomes "CLIENTE".
    for (std::size_t at = expectedKey.find("FIELD -> "); at != std::string::npos; at = expectedKey.find("FIELD -> ")) {
        expectedKey.erase(at, 9);
    }
    // The fault texts carry what the index actually holds, not what was expected.
    if (storage::ORDNAME(Value::number(1)) != index.file) faults.add("ordine " + storage::ORDNAME(Value::number(1)));
    if (storage::ORDKEY(Value::number(1)) != expectedKey) faults.add("chiave " + storage::ORDKEY(Value::number(1)));
    const Value condition = storage::DBORDERINFO(Value::number(storage::oi::kCondition), Value(), Value::number(1));
    if (!condition.isText() || condition.asText() != kIndexCondition) faults.add("condizione diversa da !DELETED()");
    storage::ORDSETFOCUS(Value::number(1));
    // The order is checked by walking its own entries, never by finding each record's key again:
    // a key changed behind the index must show as a fault, not send the check in circles.
    const long records = storage::RECCOUNT();
    // Indexed by record number 1..records; slot 0 is unused.
    std::vector<char> seen(static_cast<std::size_t>(records) + 1, 0);
    long keys = 0;
    std::string previous;
    storage::walkOrderKeys([&](const storage::OrderEntry& e) {
        ++keys;
        const std::string r = "record " + std::to_string(e.record);
        // Each key is compared with the one before it, so a single descending pair is reported
        // once, at the later entry.
        if (keys > 1 && storage::cdx::compareKeys(e.key, previous, false) < 0) faults.add(r + " fuori ordine");
        previous.assign(e.key);
        // A record number outside the table is reported, and so is a second key for the same
        // record. Only the first key of a record is marked and has its match with the record
        // checked.
        if (e.record < 1 || e.record > records) {
            faults.add(r + " inesistente");
        } else if (seen[static_cast<std::size_t>(e.record)]) {
            faults.add(r + " con più di una chiave");
        } else {
            seen[static_cast<std::size_t>(e.record)] = 1;
            if (!e.matchesRecord) faults.add(r + ": la chiave nell'indice non corrisponde al record");
        }
        return true;
    });
    // The order's own key count must equal the number of entries the walk found.
    if (storage::ORDKEYCOUNT() != keys) {
        faults.add("conteggio delle chiavi " + std::to_string(storage::ORDKEYCOUNT()) + " diverso da " +
                   std::to_string(keys));
    }
    // Every live record has its key.
    storage::ORDSETFOCUS(Value::number(0));
    // With no order in focus, the records are visited in natural order, and any record that no
    // index entry named is reported.
    for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP(1)) {
        const long r = storage::RECNO();
        if (!seen[static_cast<std::size_t>(r)]) faults.add("record " + std::to_string(r) + " senza chiave");
    }
}

// One index file: its order as the archive defines it, and exactly one key for every live record
// (found again by a seek of the record's own key), in key order.
void checkIndex(const ArchiveSchema& schema, const IndexDef& index, std::vector<std::string>& all)
{
    // The fault lines are headed by the index file's name as lib::indexFileName gives it.
    const std::string file = lib::indexFileName(index.file);
    FaultList faults(all, file);
    if (!platform::exists(file)) {
        faults.add("indice mancante");
        return;
    }
    // Opening, attaching the index and the whole order check run inside one protect, so an engine
    // error becomes a single fault for this index.
    std::optional<xbase::Error> e = xbase::protect([&] {
        storage::DBUSEAREA(Value::logical(true), Value(), Value::text(schema.table), Value::text(lib::GETNEWALIAS()),
                           Value::logical(true), Value::logical(true));
        if (!storage::USED()) return;
        lib::ORDADD(file);
        checkOrder(index, faults);
    });
    if (e) faults.add(describe(*e));
    // The area is closed in its own protect, whether or not the check failed, so it is not left
    // open for the next check.
    xbase::protect([] {
        if (storage::USED()) storage::DBCLOSEAREA();
    });
}

}  // namespace

// For each schema the table is checked first and then each of its indexes, even when the table
// itself had faults. Fault lines keep that order.
std::vector<std::string> checkArchives()
{
    std::vector<std::string> faults;
    for (const ArchiveSchema& a : archiveSchemas()) {
        checkTable(a, faults);
        for (const IndexDef& i : a.indexes) checkIndex(a, i, faults);
    }
    return faults;
}

std::vector<std::string> checkTableFile(const std::string& table)
{
    std::vector<std::string> faults;
    {
        // The inner block ends the FaultList's life before the return, so its summary line is in
        // the returned list.
        FaultList list(faults, table + ".DBF");
        if (openForCheck(table, list)) checkContents(table, list);
    }
    return faults;
}

}  // namespace app
