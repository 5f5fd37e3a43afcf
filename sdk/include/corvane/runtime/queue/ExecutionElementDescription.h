#pragma once

#include <corvane/runtime/KeyValueMap.h>
#include <corvane/runtime/queue/ExecutionOperationResult.h>

#include <functional>
#include <vector>

namespace corvane {

using ExecutionQueueNotifier = std::function<void(ExecutionOperationResult)>;

/// Is "1" among the creation parameters of an element that was forced past the limit.
inline constexpr char forcedCreationKey[] = "__force__";

/// How an `ExecutionQueue` starts one element and whom it tells. Every function runs on the queue's thread, and an
/// empty one is skipped.
template <class Element, template <class...> class Pointer>
struct ExecutionElementDescription
{
    /// Makes the element, which starts it. The element reports through the given notifier, from any thread, and holds
    /// its place until it has reported a final state. Null or an exception ends it with `ExecutionState::Error`.
    std::function<Pointer<Element>(ExecutionQueueNotifier, KeyValueMap)> create;
    /// Hears the element's reports, and the changes of state that the queue makes by itself.
    ExecutionQueueNotifier notifier;
    /// Run before and after `create`. The first result that is `failed` goes to `notifier` and drops the element.
    std::vector<std::function<ExecutionOperationResult()>> preChecks;
    std::vector<std::function<ExecutionOperationResult(Element&)>> postChecks;
};

} // namespace corvane
