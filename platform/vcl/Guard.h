#pragma once
// Every handler runs inside the guard, so no exception reaches Qt's event
// loop: the silent EAbort is swallowed, any other error is shown once.
//
//   vcl::Connect(btnStart, &QPushButton::clicked, this, &TfmTest::btnStartClick);
//   vcl::Connect(timer, &QTimer::timeout, this, [this] { ... });
//
// The slot may take fewer arguments than the signal carries (the first ones).

#include "platform/vcl/ExceptionReporter.h"

#include <QObject>

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vcl {

template <class Func>
void Guard(Func&& func) noexcept
{
    try {
        std::forward<Func>(func)();
    } catch (...) {
        HandleException();
    }
}

namespace detail {

template <class F, class Tuple, std::size_t... I>
constexpr bool InvocableWithFirst(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// Calls f with the longest leading part of args that it accepts.
template <std::size_t K, class F, class Tuple>
void CallWithFirst(F& f, Tuple& args)
{
    if constexpr (InvocableWithFirst<F, Tuple>(std::make_index_sequence<K>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::invoke(f, std::get<I>(args)...);
        }(std::make_index_sequence<K>{});
    } else if constexpr (K > 0) {
        CallWithFirst<K - 1>(f, args);
    } else {
        static_assert(K > 0, "the slot accepts none of the signal's argument lists");
    }
}

template <class Receiver, class Slot>
auto BindSlot(Receiver* receiver, Slot slot)
{
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        return [receiver, slot](auto&&... args) -> decltype(std::invoke(slot, receiver, std::forward<decltype(args)>(args)...)) {
            return std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
        };
    } else {
        return slot;
    }
}

} // namespace detail

// Connects signal to slot (a member function of receiver, or any callable
// with receiver as its context) through the guard.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, Receiver* receiver, Slot slot,
                                Qt::ConnectionType type = Qt::AutoConnection)
{
    auto bound = detail::BindSlot(receiver, std::move(slot));
    return QObject::connect(
        sender, signal, receiver,
        [bound = std::move(bound)](auto&&... args) mutable -> void {
            Guard([&] {
                auto tuple = std::forward_as_tuple(args...);
                detail::CallWithFirst<sizeof...(args)>(bound, tuple);
            });
        },
        type);
}

} // namespace vcl
