// The callables application code attaches to windows and controls (bLClicked, bValid, bInit ...).
// A method of the framework answers a number to consume a message or nothing to let the
// platform's default processing run; actions that stand behind such a method answer the same
// Reply. Action<> also takes a callable that answers nothing (void), which then stands for the
// "nothing" of its result type, so that most actions can be written as plain lambdas.
#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/gui/handles.h"

namespace ui {

// A number that consumes the message, or nothing (default processing).
using Reply = std::optional<platform::LRESULT>;

// A logical answer as a message result: 1 for true, 0 for false.
inline Reply logicalReply(bool b) { return platform::LRESULT(b ? 1 : 0); }

template <class Signature>
class Action;

template <class R, class... A>
class Action<R(A...)> : public std::function<R(A...)> {
public:
    using std::function<R(A...)>::function;
    Action() = default;

    // A callable that answers nothing: its call answers R's "nothing" (an empty optional).
    template <class F>
        requires std::is_void_v<std::invoke_result_t<F&, A...>> && std::default_initializable<R>
    Action(F f)  // NOLINT: implicit on purpose, as std::function is
        : std::function<R(A...)>([f = std::move(f)](A... args) mutable -> R {
              f(std::forward<A>(args)...);
              return R{};
          })
    {
    }
};

}  // namespace ui
