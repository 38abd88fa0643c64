// Virtual-key codes to and from Qt key codes.
#include "platform/gui/win_keys.h"

#include <Qt>
#include <array>
#include <utility>

#include "platform/gui/win_constants.h"

namespace platform {
namespace {

// Keys whose codes follow no range rule.
constexpr std::array<std::pair<int, int>, 34> kKeys = {{
    {Qt::Key_Semicolon, 0xBA},     {Qt::Key_Equal, 0xBB},         {Qt::Key_Comma, 0xBC},
    {Qt::Key_Period, 0xBE},        {Qt::Key_Apostrophe, 0xDE},    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},
}};

}  // namespace

// Range rules come first. With keypad set, Qt::Key_7 gives VK_NUMPAD0 + 7; without it, '7'. The
// main-block minus is handled before the table, so the table's Key_Minus to VK_SUBTRACT applies
// only on the keypad. Off the keypad, the four operator entries are skipped, so a main-block plus,
// slash or asterisk gives 0.
int virtualKeyOf(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + (qtKey - Qt::Key_0) : '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    if (keypad && qtKey == Qt::Key_Period) return VK_DECIMAL;
    if (!keypad && qtKey == Qt::Key_Minus) return 0xBD;  // the minus key of the main block
    // The first matching entry wins; Tab and Backtab both give VK_TAB.
    for (auto [qt, vk] : kKeys)
        if (qt == qtKey && (keypad || (vk != VK_MULTIPLY && vk != VK_ADD && vk != VK_SUBTRACT &&
                                       vk != VK_DIVIDE)))
            return vk;
    return 0;
}

// Keypad digits come back as plain Qt digits, so the keypad flag does not survive a round trip.
// 0xBD is not in the table and gives Qt::Key_unknown.
int qtKeyOf(int vk) {
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
    // Scanned in table order, so VK_TAB gives Qt::Key_Tab and VK_RETURN gives Qt::Key_Return,
    // never Backtab or Enter.
    for (auto [qt, v] : kKeys)
        if (v == vk) return qt;
    return Qt::Key_unknown;
}

}  // namespace platform
