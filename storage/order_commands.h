// The order commands: index files and orders of the current work area (ORDLISTADD,
// ORDSETFOCUS, ORDCREATE ...), scopes and order information. Arguments are positional; a nil
// Value is an argument left out.
#pragma once

#include <string>

#include "storage/workarea.h"
#include "xbase/value.h"

namespace storage {

using xbase::Value;

bool ORDLISTADD(const Value& bagName = {}, const Value& orderName = {});
bool ORDLISTCLEAR();
bool ORDLISTREBUILD();
std::string ORDSETFOCUS(const Value& order = {}, const Value& bagName = {});
int ORDNUMBER(const Value& order = {}, const Value& bagName = {});
std::string ORDNAME(const Value& order = {}, const Value& bagName = {});
std::string ORDKEY(const Value& order = {}, const Value& bagName = {});
long ORDKEYCOUNT(const Value& order = {}, const Value& bagName = {});
long ORDKEYNO(const Value& order = {}, const Value& bagName = {});
bool ORDKEYGOTO(const Value& position);
// which: 0 top, 1 bottom. With clear the scope is cleared (a nil value passed explicitly).
Value ORDSCOPE(int which, const Value& value = {}, bool clear = false);
bool ORDISUNIQUE(const Value& order = {}, const Value& bagName = {});
bool ORDCONDSET(const OrderCondition& condition);
bool ORDCREATE(const Value& bagName, const Value& orderName, const Value& keyText, const Block& keyBlock = {},
               const Value& unique = {});
// Every entry of the current order as the index holds it (see WorkArea::walkOrderKeys); false
// without a current order.
bool walkOrderKeys(const OrderKeyVisitor& visit);
Value DBORDERINFO(const Value& code = {}, const Value& bagName = {}, const Value& order = {},
                  const Value& newValue = {});

}  // namespace storage
