// Writes that fail midway: a full disk made by the file layer's failure injection, and a real one
// made by a file-size limit in a child process. Each raises "Write error" with the file name and
// leaves every record committed before it readable after reopening.
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/file.h"
#include "platform/oserror.h"
#include "storage/table_test_support.h"

namespace storage {
namespace {

using testing::exitStatus;
using testing::spawn;
using testing::TableTest;
using xbase::Value;

constexpr int kCommitted = 5;

class FaultTest : public TableTest {
protected:
    // A new, empty GUASTI.DBF: NUM N(6), TESTO C(40).
    static bool recreate()
    {
        const Value s = Value::array({Value::array({Value::text("NUM"), Value::text("N"), Value::number(6),
                                                    Value::number(0)}),
                                      Value::array({Value::text("TESTO"), Value::text("C"), Value::number(40),
                                                    Value::number(0)})});
        return DBCREATE(Value::text("guasti"), s);
    }

    void TearDown() override
    {
        platform::setFaultHook({});
        TableTest::TearDown();
    }

    static bool appendRecord(int n)
    {
        if (!DBAPPEND()) return false;
        FIELDPUT(1, Value::number(n));
        FIELDPUT(2, Value::text("record " + std::to_string(n) + std::string(20, '=')));
        return DBCOMMIT();
    }

    // Reopens the table and checks that records 1..count hold what appendRecord wrote.
    void expectRecords(long count)
    {
        DBCLOSEALL();
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("guasti")));
        EXPECT_EQ(RECCOUNT(), count);
        for (long n = 1; n <= count; ++n) {
            DBGOTO(Value::number(static_cast<double>(n)));
            EXPECT_EQ(FIELDGET(1).asNumber(), n);
            std::string text = "record " + std::to_string(n) + std::string(20, '=');
            text.resize(40, ' ');
            EXPECT_EQ(FIELDGET(2).asText(), text);
        }
    }
};

TEST_F(FaultTest, InjectedFullDiskRaisesWriteErrorAndKeepsCommittedRecords)
{
    struct Case {
        bool shared;
        std::int64_t partial;  // bytes that reach the file before the disk is full
    };
    const Case cases[] = {{false, 0}, {false, 17}, {true, 0}, {true, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shared) + "/" + std::to_string(c.partial));
        ASSERT_TRUE(recreate());
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("guasti"), {}, Value::logical(c.shared)));
        for (int n = 1; n <= kCommitted; ++n) ASSERT_TRUE(appendRecord(n));
        platform::setFaultHook([&c](platform::FileOp op, const std::string& path, std::int64_t, std::int64_t) {
            platform::FaultDecision d;
            if (op == platform::FileOp::Write && path == "GUASTI.DBF") {
                d.err = ENOSPC;
                d.partial = c.partial;
            }
            return d;
        });
        errors.clear();
        xbase::protect([] { appendRecord(kCommitted + 1); });
        platform::setFaultHook({});
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].description, "Write error");
        EXPECT_EQ(errors[0].genCode, 24);
        EXPECT_EQ(errors[0].subCode, 1011);
        EXPECT_EQ(errors[0].fileName, "GUASTI.DBF");
        EXPECT_EQ(errors[0].osCode, platform::os::kDiskFull);
        expectRecords(kCommitted);
        DBCLOSEALL();
    }
}

TEST_F(FaultTest, HeldBackAppendsThatCannotBeWrittenBreakTheCloseOnce)
{
    // In exclusive use appended records reach the file at the close; when that write fails and
    // the error handler breaks, the close is abandoned once: the table and its drivers' destructors
    // do not report it again or end the program.
    for (const char* driver : {"DBF", "DBFFPT", "DBFCDX"}) {
        SCOPED_TRACE(driver);
        ASSERT_TRUE(recreate());
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), Value::text(driver), Value::text("guasti")));
        for (int n = 1; n <= kCommitted; ++n) ASSERT_TRUE(appendRecord(n));
        for (int n = kCommitted + 1; n <= kCommitted + 3; ++n) {
            ASSERT_TRUE(DBAPPEND());
            FIELDPUT(1, Value::number(n));
        }
        platform::setFaultHook([](platform::FileOp op, const std::string& path, std::int64_t, std::int64_t) {
            platform::FaultDecision d;
            if (op == platform::FileOp::Write && path == "GUASTI.DBF") d.err = ENOSPC;
            return d;
        });
        std::vector<xbase::Error> seen;
        std::optional<xbase::Error> broke;
        {
            xbase::ScopedErrorHandler breaking([&seen](const xbase::Error& e) {
                seen.push_back(e);
                return xbase::ErrorAnswer::Break;
            });
            broke = xbase::protect([] { DBCLOSEAREA(); });
        }
        platform::setFaultHook({});
        ASSERT_TRUE(broke.has_value());
        EXPECT_EQ(broke->description, "Write error");
        EXPECT_EQ(seen.size(), 1u);
        expectRecords(kCommitted);
        DBCLOSEALL();
    }
}

TEST_F(FaultTest, FileSizeLimitRaisesWriteErrorInARealProcess)
{
    // The limit falls in the middle of record 8.
    const long header = 32 * 2 + 34;
    const long reclen = 1 + 6 + 40;
    const rlim_t limit = static_cast<rlim_t>(header + 7 * reclen + reclen / 2);
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        ASSERT_TRUE(recreate());
        pid_t child = spawn([this, limit, shared] {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit rl {limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 10;
            if (!DBUSEAREA(Value::logical(true), {}, Value::text("guasti"), {}, Value::logical(shared))) return 11;
            errors.clear();
            int n = static_cast<int>(RECCOUNT());
            // Append until the file cannot grow: the error is defaulted, the append reports failure.
            bool ok = true;
            xbase::protect([&] {
                while (ok && n < 100) ok = appendRecord(++n);
            });
            const bool errorOk = !errors.empty() && errors[0].description == "Write error" &&
                                 errors[0].fileName == "GUASTI.DBF" && errors[0].subCode == 1011;
            return (errorOk ? 0 : 1) | (n == 8 ? 0 : 2);
        });
        EXPECT_EQ(exitStatus(child), 0);
        expectRecords(7);
        DBCLOSEALL();
    }
}

}  // namespace
}  // namespace storage
