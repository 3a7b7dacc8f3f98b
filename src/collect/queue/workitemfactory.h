#pragma once

// The one place that turns a request into its work item. Each kind is built in
// workitemfactory.cpp; adding a kind touches only that file (and the item's own folder), never
// the user interface.

#include "collect/workitem.h"

#include <memory>

namespace qm {

// Whether items of the kind can be built (the kinds whose work items exist).
bool WorkItemKindAvailable(WorkItemKind kind);
// The item of a request; throws std::runtime_error for a kind that cannot be built.
std::unique_ptr<CollectWorkItem> BuildWorkItem(const WorkItemRequest &request);

} // namespace qm
