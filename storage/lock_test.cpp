// Locks and shared access between real processes: record and table locks, the append lock, the
// byte offsets of lock scheme 4 read back from the other process, exclusive use and share modes.
#include "storage/lock_scheme.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "platform/file.h"
#include "storage/table_test_support.h"

namespace storage {
namespace {

using testing::exitStatus;
using testing::Signal;
using testing::spawn;
using testing::TableTest;
using xbase::Value;

// Header byte of lock scheme 4: record n locks byte 4000000000 + n, and the table lock starts one
// byte above the header byte.
constexpr std::int64_t kScheme4Base = 4000000000LL;

// A lock some other open file description holds in [from, to), seen through a description of
// our own, so that nothing of ours hides it.
std::optional<struct flock> foreignLock(const char* path, std::int64_t from, std::int64_t length)
{
    // A read-only descriptor is enough, since F_OFD_GETLK only asks and takes nothing; a failed
    // open reads as no lock.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct flock fl {};
    // Asking about a write lock makes any lock in the range count as a conflict, whether it is
    // shared or exclusive.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = from;
    fl.l_len = length;
    // On a conflict F_OFD_GETLK rewrites fl with the holder's type, start and length.
    const int rc = fcntl(fd, F_OFD_GETLK, &fl);
    ::close(fd);
    // A type of F_UNLCK means nothing in the range conflicts.
    if (rc != 0 || fl.l_type == F_UNLCK) return std::nullopt;
    return fl;
}

// Each test starts from a closed table of ten blank records, so RECCOUNT is 10 and the next append
// takes number 11.
class LockTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // A single character field of width 8, so a blank field reads back as eight spaces.
        const Value structure = Value::array({Value::array({Value::text("NOME"), Value::text("C"), Value::number(8),
                                                            Value::number(0)})});
        ASSERT_TRUE(DBCREATE(Value::text("lavori"), structure));
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("lavori")));
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(DBAPPEND());
        // Closed so that each test opens the table again in the share mode it needs.
        DBCLOSEAREA();
    }

    // Opens the table in a new work area of this process.
    static bool useShared(const char* alias)
    {
        // The last argument asks for shared use; the share-mode test passes false there to get
        // exclusive use.
        return DBUSEAREA(Value::logical(true), {}, Value::text("lavori"), Value::text(alias), Value::logical(true));
    }
};

// Every lock offset of scheme 4, and the other schemes' layouts as a table.
TEST_F(LockTest, SchemeLayoutsPlaceRecordTableAndHeaderLocks)
{
    // The expected lock of record 5, the table range and the header byte, for one scheme.
    struct Case {
        int scheme;
        bool structural;
        std::int64_t record5;
        LockRange table;
        std::int64_t header;
    };
    // The plain scheme-3 row works out as 0x40000000 + 130 + (5 - 1) x 50 = 0x40000000 + 330.
    // Scheme 2 and the out-of-range 0 both get scheme 1's layout, and scheme 5 puts record 5 at
    // 0x7FFFFFFF00000001 + 5.
    const Case cases[] = {
        {1, false, 1000000005LL, {1000000001LL, 1000000000LL}, 1000000000LL},
        {2, false, 1000000005LL, {1000000001LL, 1000000000LL}, 1000000000LL},
        {3, true, 0x7FFFFFFELL - 5, {0x7FFFFFFELL - 0x7FFFFFFLL, 0x7FFFFFFLL}, 0x7FFFFFFELL},
        {3, false, 0x40000000LL + 4 * 50 + 130, {0x40000001LL, 0x3FFFFFFDLL}, 0x40000000LL},
        {4, false, 4000000005LL, {4000000001LL, 294967295LL}, 4000000000LL},
        {5, false, 0x7FFFFFFF00000006LL, {0x7FFFFFFF00000002LL, 0x7FFFFFFELL}, 0x7FFFFFFF00000001LL},
        {0, false, 1000000005LL, {1000000001LL, 1000000000LL}, 1000000000LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        // Header length 130 and record length 50; only the plain scheme-3 row depends on them.
        const LockScheme s(c.scheme, c.structural, 130, 50);
        EXPECT_EQ(s.record(5).offset, c.record5);
        EXPECT_EQ(s.record(5).length, 1);
        EXPECT_EQ(s.table().offset, c.table.offset);
        EXPECT_EQ(s.table().length, c.table.length);
        EXPECT_EQ(s.header().offset, c.header);
    }
}

TEST_F(LockTest, OtherProcessSeesTheExactScheme4BytesLocked)
{
    ASSERT_TRUE(useShared("PA"));
    // The three signals keep the processes in step: the child looks only after each lock is taken,
    // and the parent locks the table only after the child's first look.
    Signal locked;
    Signal checked;
    Signal next;
    // The child reports what it sees as exit status: 0 when every lock is where it belongs.
    pid_t child = spawn([&] {
        locked.wait();
        // The whole span below the share-mode byte is searched, so the lock found there must be
        // record 5's exclusive byte at 4000000005.
        auto rec = foreignLock("LAVORI.DBF", 0, platform::kShareModeByte);
        const bool recordOk = rec && rec->l_start == kScheme4Base + 5 && rec->l_len == 1 && rec->l_type == F_WRLCK;
        checked.post();
        next.wait();
        auto table = foreignLock("LAVORI.DBF", 0, platform::kShareModeByte);
        // The table range covers bytes 4000000001 to 4294967295, up to the 32-bit limit.
        const bool tableOk = table && table->l_start == kScheme4Base + 1 && table->l_len == 294967295LL;
        // The header byte doubles as the append lock, so FLOCK must leave it free.
        auto header = foreignLock("LAVORI.DBF", kScheme4Base, 1);
        // Each failed check sets its own bit, so the exit status tells which check went wrong.
        return (recordOk ? 0 : 1) | (tableOk ? 0 : 2) | (header ? 4 : 0);
    });
    ASSERT_TRUE(DBGOTO(Value::number(5)));
    ASSERT_TRUE(RLOCK());
    locked.post();
    // Waiting here lets the child see the record lock before FLOCK changes what the range holds.
    checked.wait();
    ASSERT_TRUE(FLOCK());
    next.post();
    EXPECT_EQ(exitStatus(child), 0);
}

TEST_F(LockTest, RecordLockBlocksTableLockButNotOtherRecords)
{
    ASSERT_TRUE(useShared("PA"));
    ASSERT_TRUE(DBGOTO(Value::number(7)));
    ASSERT_TRUE(RLOCK());
    // The child must be refused the table lock and record 7, both blocked by the parent's lock on
    // 7, and must get record 8.
    pid_t child = spawn([] {
        // Status 10 marks a failed open, apart from the lock bits.
        if (!DBUSEAREA(Value::logical(true), {}, Value::text("lavori"), Value::text("PB"), Value::logical(true)))
            return 10;
        const bool flock = FLOCK();
        DBGOTO(Value::number(8));
        const bool rlock8 = RLOCK();
        DBGOTO(Value::number(7));
        const bool rlock7 = RLOCK();
        return (flock ? 1 : 0) | (rlock8 ? 0 : 2) | (rlock7 ? 4 : 0);
    });
    EXPECT_EQ(exitStatus(child), 0);
}

TEST_F(LockTest, TableLockMakesTheOtherAppendFailWithoutRecordLock)
{
    ASSERT_TRUE(useShared("PA"));
    // The parent's table range, 4000000001 to 4294967295, holds the lock byte 4000000011 of the
    // record 11 the child would append, but not the header byte 4000000000.
    ASSERT_TRUE(FLOCK());
    pid_t child = spawn([this] {
        if (!useShared("PB")) return 10;
        errors.clear();
        // Exactly one error with these codes is expected, and the failed append must leave no
        // record lock, no new record and a free header byte.
        const bool appended = DBAPPEND();
        const bool errorOk = errors.size() == 1 && errors[0].genCode == 40 && errors[0].subCode == 1024 &&
                             errors[0].description == "Append lock failed";
        // DBINFO(31) is the number of locked records, as its count of 2 in the lock-list test
        // below shows.
        const auto locks = static_cast<long>(DBINFO(Value::number(31)).asNumber());
        // The append lock was given back: the header byte is free again.
        const bool headerFree = !foreignLock("LAVORI.DBF", kScheme4Base, 1);
        return (appended ? 1 : 0) | (errorOk ? 0 : 2) | (locks == 0 ? 0 : 4) | (RECCOUNT() == 10 ? 0 : 8) |
               (headerFree ? 0 : 16);
    });
    EXPECT_EQ(exitStatus(child), 0);
    // This work area still appends: it holds the table lock.
    EXPECT_TRUE(DBAPPEND());
    EXPECT_EQ(RECNO(), 11);
}

TEST_F(LockTest, ExclusiveUseLocksNothingAndAlwaysGrants)
{
    // Shared argument false: exclusive use, where record and table locks are granted without
    // locking any byte.
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("lavori"), {}, Value::logical(false)));
    DBGOTO(Value::number(3));
    EXPECT_TRUE(RLOCK());
    EXPECT_TRUE(FLOCK());
    EXPECT_TRUE(RLOCK());
    // The locks granted above put no record in the lock list.
    EXPECT_EQ(DBINFO(Value::number(31)).asNumber(), 0);
    pid_t child = spawn([] {
        // Nothing below the share-mode byte is locked.
        return foreignLock("LAVORI.DBF", 0, platform::kShareModeByte) ? 1 : 0;
    });
    EXPECT_EQ(exitStatus(child), 0);
    // Exclusive use appends and writes without any lock; a refused write would return nil.
    ASSERT_TRUE(DBAPPEND());
    EXPECT_TRUE(!FIELDPUT(1, Value::text("libero")).isNil());
}

TEST_F(LockTest, ShareModesRefuseConflictingOpensWithSharingViolation)
{
    struct Case {
        bool firstShared;
        bool secondShared;
        bool secondOpens;
    };
    // Only two shared opens can coexist; every pair that includes an exclusive open is refused in
    // the second process.
    const Case cases[] = {{false, true, false}, {true, false, false}, {false, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        // Labels the case with the two share flags, such as "01".
        SCOPED_TRACE(std::to_string(c.firstShared) + std::to_string(c.secondShared));
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("lavori"), Value::text("PRIMA"),
                              Value::logical(c.firstShared)));
        pid_t child = spawn([this, c] {
            errors.clear();
            const bool opened = DBUSEAREA(Value::logical(true), {}, Value::text("lavori"), Value::text("SECONDA"),
                                          Value::logical(c.secondShared));
            if (opened) return c.secondOpens ? 0 : 1;
            // The refused open must raise exactly one error naming the file and leave the work
            // area unused.
            const bool errorOk = errors.size() == 1 && errors[0].genCode == 21 && errors[0].subCode == 1001 &&
                                 errors[0].osCode == 32 && errors[0].fileName == "LAVORI.DBF" && !USED();
            return !c.secondOpens && errorOk ? 0 : 2;
        });
        EXPECT_EQ(exitStatus(child), 0);
        // Closes the first open before the next case opens the table again.
        DBCLOSEALL();
    }
}

TEST_F(LockTest, AppendWaitsForTheHeaderByteThenTakesTheNextNumber)
{
    ASSERT_TRUE(useShared("PA"));
    WorkArea* a = Workareas::instance().currentArea();
    // The parent takes the header byte, which is also the append lock, directly.
    ASSERT_TRUE(a->rawLock(RawLock::HeaderLock, 0));
    Signal started;
    pid_t child = spawn([&started] {
        if (!useShared("PB")) return 10;
        started.post();
        // Blocks, retrying every 20 ms, until the parent gives the header byte back.
        if (!DBAPPEND()) return 1;
        // The parent's append took 11 while this one waited, so this one gets 12.
        return RECNO() == 12 ? 0 : 2;
    });
    started.wait();
    // Gives the child time to enter its append and wait. Number 12 follows even without the pause,
    // because the header byte stays held until after the parent's append.
    usleep(100 * 1000);
    // The parent holds the header byte already, so its own append goes through at once.
    ASSERT_TRUE(DBAPPEND());
    EXPECT_EQ(RECNO(), 11);
    ASSERT_TRUE(a->rawLock(RawLock::HeaderUnlock, 0));
    EXPECT_EQ(exitStatus(child), 0);
    EXPECT_EQ(RECCOUNT(), 12);
}

TEST_F(LockTest, AdditionalRecordLocksGrowTheLockList)
{
    ASSERT_TRUE(useShared("PA"));
    WorkArea* a = Workareas::instance().currentArea();
    // Locking 3 a second time adds no entry; the list keeps the order in which records were first
    // locked.
    for (long n : {3L, 9L, 3L, 5L}) EXPECT_TRUE(a->lock(LockMethod::Additional, n));
    EXPECT_EQ(DBINFO(Value::number(8)),
              Value::array({Value::number(3), Value::number(9), Value::number(5)}));
    // Unlocking 9 leaves the other two, 3 and 5.
    ASSERT_TRUE(a->unlock(9));
    EXPECT_EQ(DBINFO(Value::number(31)).asNumber(), 2);
    // RLOCK releases the others and keeps only the current record.
    DBGOTO(Value::number(7));
    ASSERT_TRUE(RLOCK());
    EXPECT_EQ(DBINFO(Value::number(8)), Value::array({Value::number(7)}));
    pid_t child = spawn([] {
        if (!useShared("PB")) return 10;
        WorkArea* b = Workareas::instance().currentArea();
        // The parent holds 7, so that test fails; the parent's RLOCK released 3, so that test
        // succeeds.
        const bool test7 = b->rawLock(RawLock::TestRecordLock, 7);
        const bool test3 = b->rawLock(RawLock::TestRecordLock, 3);
        DBGOTO(Value::number(3));
        // The test left record 3 unlocked, so RLOCK takes it.
        return (test7 ? 1 : 0) | (test3 ? 0 : 2) | (RLOCK() ? 0 : 4);
    });
    EXPECT_EQ(exitStatus(child), 0);
}

TEST_F(LockTest, TwoWorkAreasOfOneProcessExcludeEachOther)
{
    // Each work area has its own open file description, so the two areas' locks conflict as
    // between processes.
    ASSERT_TRUE(useShared("UNO"));
    ASSERT_TRUE(DBGOTO(Value::number(2)));
    ASSERT_TRUE(RLOCK());
    ASSERT_TRUE(useShared("DUE"));
    // While UNO holds record 2, area DUE cannot take the table lock or record 2, but record 3 is
    // free.
    EXPECT_FALSE(FLOCK());
    DBGOTO(Value::number(2));
    EXPECT_FALSE(RLOCK());
    DBGOTO(Value::number(3));
    EXPECT_TRUE(RLOCK());
    // After the first area lets go, the table lock is granted and RLOCK keeps it.
    DBSELECTAREA(Value::text("UNO"));
    ASSERT_TRUE(DBUNLOCK());
    DBSELECTAREA(Value::text("DUE"));
    EXPECT_TRUE(FLOCK());
    EXPECT_TRUE(RLOCK());
    // DBINFO(20) reports the table lock, which the RLOCK after FLOCK did not give up.
    EXPECT_TRUE(DBINFO(Value::number(20)).asLogical());
    ASSERT_TRUE(DBUNLOCK());
    EXPECT_FALSE(DBINFO(Value::number(20)).asLogical());
}

TEST_F(LockTest, LockedRecordIsReadAgainAfterTheOtherProcessWrote)
{
    ASSERT_TRUE(useShared("PA"));
    ASSERT_TRUE(DBGOTO(Value::number(4)));
    // A blank field of width 8 reads as eight spaces.
    EXPECT_EQ(FIELDGET(1).asText(), "        ");
    pid_t child = spawn([] {
        if (!useShared("PB")) return 10;
        DBGOTO(Value::number(4));
        if (!RLOCK()) return 1;
        FIELDPUT(1, Value::text("nuovo"));
        return DBUNLOCK() ? 0 : 2;
    });
    ASSERT_EQ(exitStatus(child), 0);
    // Taking the record lock reads the record again, so the child's write shows, padded to 8.
    ASSERT_TRUE(RLOCK());
    EXPECT_EQ(FIELDGET(1).asText(), "nuovo   ");
    // A write without the lock is refused.
    ASSERT_TRUE(DBUNLOCK());
    errors.clear();
    // A refused write returns nil and raises one error.
    EXPECT_TRUE(FIELDPUT(1, Value::text("x")).isNil());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].description, "Lock required");
}

}  // namespace
}  // namespace storage
