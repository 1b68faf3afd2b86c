#pragma once
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace intro {

// The cores this process may run on: those of its CPU affinity (taskset, a container's cpuset),
// which may be fewer than the machine has; the one the calling thread runs on first.
inline std::vector<int> usable_core_list() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
  const int here = sched_getcpu();
  std::vector<int> cores;
  if (here >= 0 && CPU_ISSET(here, &allowed)) cores.push_back(here);
  for (int core = 0; core < CPU_SETSIZE; ++core)
    if (CPU_ISSET(core, &allowed) && core != here) cores.push_back(core);
  return cores;
}

inline std::size_t usable_cores() {
  const std::size_t cores = usable_core_list().size();
  return cores > 0 ? cores : std::max(1u, std::thread::hardware_concurrency());
}

// Where the helper threads run. A new thread starts on the core of the thread that made it, and
// the scheduler often leaves it there for all of a job of milliseconds, so short work does better
// with each helper on a core of its own; work that starts threads of its own (an encoder's) must
// not be held there, as they would share the one core.
enum class HelperCores { as_scheduled, one_each };

// Runs work(state, 0) to work(state, count - 1), at most `most_at_once` at a time, each thread
// with its own state from make_state(), and returns when all are done; the first that threw
// throws again here, and no further item is started after it.
template <typename MakeState, typename Work>
void run_side_by_side(std::size_t count, std::size_t most_at_once, MakeState make_state, Work work,
                      HelperCores cores_of_helpers = HelperCores::as_scheduled) {
  std::vector<std::exception_ptr> failures(count);
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    try {
      auto state = make_state();
      for (std::size_t i; (i = next++) < count;) {
        try {
          work(state, i);
        } catch (...) {
          failures[i] = std::current_exception();
          next = count;
        }
      }
    } catch (...) {
      // A state that cannot be made fails the items no other thread takes.
      for (std::size_t i; (i = next++) < count;) failures[i] = std::current_exception();
    }
  };
  const std::size_t threads =
      std::clamp<std::size_t>(most_at_once, 1, std::max<std::size_t>(count, 1));
  const std::vector<int> cores =
      cores_of_helpers == HelperCores::one_each ? usable_core_list() : std::vector<int>{};
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t)
    pool.emplace_back([&, t] {
      if (t < cores.size()) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cores[t], &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
      }
      worker();
    });
  worker();
  for (std::thread& thread : pool) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

// The same for work(i) that needs no state of its own.
template <typename Work>
void run_side_by_side(std::size_t count, std::size_t most_at_once, Work work) {
  struct NoState {};
  run_side_by_side(
      count, most_at_once, [] { return NoState{}; }, [&](NoState&, std::size_t i) { work(i); });
}

}  // namespace intro
