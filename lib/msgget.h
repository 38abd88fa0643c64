// MSGGET: the small modal prompt that asks the user for one value.
#pragma once

#include <string_view>

#include "xbase/value.h"

namespace lib {

// Shows the template MSGGET titled cTitle: the prompt, an edit field (named "cTemp") on a copy of
// the value with the picture, "&Conferma" and "&Annulla"; centred and modal, closed under the
// closing check. Confirmed: the edited copy is written into uVar and the answer is true; any
// other end leaves uVar as it was and answers false.
bool MSGGET(std::string_view cTitle, std::string_view cPrompt, xbase::Value& uVar, std::string_view cPicture = {});

}  // namespace lib
