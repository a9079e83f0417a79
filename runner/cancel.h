// Every run at once ended by cancelRuns() (limited_run.h): a flag that keeps further runs from
// starting, and a descriptor that every run's wait includes, so that a signal ends them at once.
#pragma once

namespace runner {

bool runsCancelled();
int cancelDescriptor();  // readable once cancelRuns() was called

}  // namespace runner
