#pragma once
#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace intro {

// The library at `path`, opened for good once it is whole, or std::runtime_error saying what is
// wrong with it. Never unloaded: the libraries it brings keep state for the process's life.
void* open_plugin(const std::string& path);

// The entry `name` of `library`, or std::runtime_error naming `path` and the entry.
template <typename Entry>
Entry entry_of(void* library, const char* name, const std::string& path) {
  void* found = dlsym(library, name);
  if (!found) throw std::runtime_error(path + " has no entry " + name);
  return reinterpret_cast<Entry>(found);
}

// Refuses, with std::runtime_error, a library whose interface entry `name` gives another value
// than `expected`.
void check_interface(void* library, const char* name, std::int32_t expected,
                     const std::string& path);

}  // namespace intro
