// The memo driver DBFFPT: a DBF table whose memo fields keep their texts in the memo file beside
// it (memo_file.h). It creates and opens that file with the table, reads and writes memo values
// through getValue/putValue (the field holds the first block number), and compacts or empties the
// memo file when the table is packed or zapped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/dbf_table.h"
#include "storage/memo_file.h"

namespace storage {

class DbfFpt : public Dbf {
public:
    explicit DbfFpt(std::string driverName = "DBFFPT");
    ~DbfFpt() override;

    xbase::Value getValue(int pos) override;
    bool putValue(int pos, const xbase::Value& value) override;
    long getValueLength(int pos) override;
    bool flush() override;
    bool pack() override;
    bool zap() override;
    xbase::Value info(int code, const xbase::Value& newValue) override;
    bool createMemoFile(const OpenInfo& info) override;
    bool openMemoFile(const OpenInfo& info) override;
    bool closeMemoFile() override;

    // The open memo file, nullptr for a table without memo fields.
    MemoFile* memoFile() { return memo_.get(); }

    // Registers DBFFPT (child of DBF) in the driver registry.
    static void registerDriver();

private:
    // The memo block a memo field of the current record refers to; -1 (after raising "Corruption
    // detected") when the reference is malformed.
    long memoReference(const Field& f);
    std::string memoExtension() const;
    std::string memoFileName() const;
    bool checkMemoKind(int genCode);
    bool packMemos();
    bool prepareRecordWrite() override;
    bool recordWritten(bool written) override;

    std::unique_ptr<MemoFile> memo_;
    // Chains the record in the table file still points to, replaced in the changed record: freed
    // once the record is written.
    std::vector<std::uint32_t> replaced_;
    // Chains written for the changed record and not yet in the table file: nothing else points
    // to them, so a further change of the same field frees them at once.
    std::vector<std::uint32_t> unwritten_;
};

}  // namespace storage
