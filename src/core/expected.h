#pragma once

#include <string>
#include <utility>
#include <variant>

#include "core/status.h"

namespace dotmold {

// A value, or a message for the user saying why there is none. The partner of
// Status for operations that produce something.
template <typename T>
class [[nodiscard]] Expected {
  public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    // Takes the message of a failed Status.
    Expected(Status failure) : state_(std::in_place_index<1>, failure.message()) {}

    static Expected failure(std::string message) {
        return Expected(Status::failure(std::move(message)));
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The message of a failure; empty on success.
    const std::string& message() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_);
    }
    // The failure as a Status, to pass it on.
    Status status() const { return ok() ? Status::success() : Status::failure(message()); }

  private:
    std::variant<T, std::string> state_;
};

}  // namespace dotmold
