#pragma once
// A small pool of worker threads for work that falls into numbered items (the
// files of a run): the items are prepared on the workers, and each is then
// finished on the calling thread strictly in item order, so whatever the
// finishing step writes comes out exactly as one thread would write it.
#include <cstddef>
#include <functional>

namespace fenrik {

// Calls prepare(i) for every i in 0..count-1 on up to `jobs` worker threads,
// and finish(i) on the calling thread in the order 0, 1, 2, ..., each after
// prepare(i) has returned. Workers run at most 16 * jobs items ahead of the
// finishing step, so the prepared results waiting to be finished stay few.
//
// When prepare(k) throws, finish(i) still runs for every i < k, then the
// exception is rethrown (finish(k) does not run, and no item after k is
// started once the failure is known). An exception from finish ends the
// call the same way. Every worker has ended when the call returns.
//
// With jobs <= 1 or fewer than two items no thread is started: prepare(i)
// and finish(i) run one after the other on the calling thread.
void RunOrderedJobs(size_t count, int jobs, const std::function<void(size_t)>& prepare,
                    const std::function<void(size_t)>& finish);

// The number of cores, at least 1: the default job count of a front end.
int DefaultJobCount();

}  // namespace fenrik
