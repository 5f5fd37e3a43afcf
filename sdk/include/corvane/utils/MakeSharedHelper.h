#pragma once

#include <utility>

namespace corvane {

/// Lets `std::make_shared` build a class whose constructors are protected:
/// `return std::make_shared<MakeSharedHelper<Pool>>(executor);`
template <class T>
class MakeSharedHelper final : public T
{
public:
    template <class... Args>
    explicit MakeSharedHelper(Args&&... args) : T(std::forward<Args>(args)...)
    {}
};

} // namespace corvane
