#pragma once

// The one place that turns a request into its work item. Each kind is built in
// workitemfactory.cpp, where its traits row (workitemtraits.h) lies beside it; adding a kind
// touches that file, the kind's arguments (collect/workitem.h) and the item's own folder, never
// the user interface.

#include "collect/queue/workitemtraits.h"
#include "collect/workitem.h"

#include <memory>

namespace qm {

// Whether items of the kind can be built (the kinds whose work items exist).
bool WorkItemKindAvailable(WorkItemKind kind);
// The item of a request; throws std::runtime_error for a kind that cannot be built or a request
// whose arguments are not its kind's.
std::unique_ptr<CollectWorkItem> BuildWorkItem(const WorkItemRequest &request);

} // namespace qm
