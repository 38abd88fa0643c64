// The table commands through which the rest of the program reaches data. They act on the
// current work area; arguments are positional, and a nil Value is an argument left out. A command
// that needs a table in an empty work area raises "Workarea not in use" and returns its empty
// result.
#pragma once

#include <string>
#include <vector>

#include "storage/workarea.h"
#include "xbase/value.h"

namespace storage {

using xbase::Value;

// ---- work areas
bool DBUSEAREA(const Value& newArea = {}, const Value& driver = {}, const Value& fileName = {},
               const Value& alias = {}, const Value& shared = {}, const Value& readOnly = {});
void DBSELECTAREA(const Value& area);
int SELECT(const Value& alias = {});
std::string ALIAS(int area = 0);
bool USED();
void DBCLOSEAREA();
void DBCLOSEALL();
bool NETERR(const Value& newValue = {});
std::string RDDSETDEFAULT(const Value& driver = {});

// ---- navigation
bool DBGOTOP();
bool DBGOBOTTOM();
bool DBGOTO(const Value& recNo = {});
bool DBSKIP(long count = 1);
bool BOF();
// EOF is a macro of the C library, hence the underscore.
bool EOF_();
bool FOUND();
long RECNO();
long RECCOUNT();
long LASTREC();
bool DBSEEK(const Value& key = {}, const Value& softSeek = {}, const Value& last = {});
bool __DBLOCATE(const Block& condition = {}, const Block& whileCond = {}, long next = 0, long record = 0,
                bool rest = false);

// ---- records and fields
bool DBAPPEND(const Value& releaseLocks = {});
bool DBDELETE();
bool DBRECALL();
bool DELETED();
bool DBCOMMIT();
Value FIELDGET(int pos);
Value FIELDPUT(int pos, const Value& value);
int FIELDPOS(const std::string& name);
std::string FIELDNAME(int pos);
int FCOUNT();
std::string FIELDTYPE(int pos);
int FIELDLEN(int pos);
int FIELDDEC(int pos);
Value DBSTRUCT();
bool DBCREATE(const Value& fileName, const Value& structure, const Value& driver = {});

// ---- filters
bool DBSETFILTER(const Block& condition, const std::string& text = {});
bool DBCLEARFILTER();
std::string DBFILTER();

// ---- locks
bool RLOCK();
bool FLOCK();
bool DBUNLOCK();

// ---- information
Value DBINFO(const Value& code = {}, const Value& newValue = {});
Value RDDINFO(const Value& code = {}, const Value& newValue = {}, const Value& driver = {});

// ---- maintenance
bool __DBPACK(const Block& progress = {}, long step = 0);
bool __DBZAP();

}  // namespace storage
