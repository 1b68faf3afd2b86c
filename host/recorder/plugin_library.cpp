#include "host/recorder/plugin_library.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <type_traits>
#include <vector>

namespace intro {

namespace {

// The ELF headers of a library this program can load.
constexpr bool wide = sizeof(void*) == 8;
using FileHeader = std::conditional_t<wide, Elf64_Ehdr, Elf32_Ehdr>;
using ProgramHeader = std::conditional_t<wide, Elf64_Phdr, Elf32_Phdr>;
constexpr unsigned char own_class = wide ? ELFCLASS64 : ELFCLASS32;

// Whether `length` bytes from `offset` lie within a file of `size` bytes.
bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Whether everything the headers of `file` (`size` bytes) place in it lies within it: the
// program headers and each segment's bytes, and the section headers.
bool holds_its_parts(std::ifstream& file, const FileHeader& header, std::uint64_t size) {
  if (!within(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize, size))
    return false;
  if (header.e_shoff != 0 &&
      !within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, size))
    return false;
  if (header.e_phentsize != sizeof(ProgramHeader)) return true;  // dlopen refuses it
  std::vector<ProgramHeader> segments(header.e_phnum);
  file.seekg(static_cast<std::streamoff>(header.e_phoff));
  file.read(reinterpret_cast<char*>(segments.data()),
            static_cast<std::streamsize>(segments.size() * sizeof(ProgramHeader)));
  if (!file) return false;
  for (const ProgramHeader& segment : segments)
    if (!within(segment.p_offset, segment.p_filesz, size)) return false;
  return true;
}

// A library cut short (by a full disk, a copy broken off) is mapped whole all the same, and the
// first touch of a page past its end kills the program with a bus error: so the file must hold
// what its own headers place in it. Whatever else is wrong with it, dlopen tells.
void check_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return;
  const auto size = static_cast<std::uint64_t>(file.tellg());
  FileHeader header{};
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != own_class)
    return;
  if (!holds_its_parts(file, header, size))
    throw std::runtime_error(path + " is cut short: its headers place parts of it past its " +
                             std::to_string(size) + " bytes");
}

}  // namespace

void* open_plugin(const std::string& path) {
  check_whole(path);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) throw std::runtime_error(dlerror());
  return library;
}

void check_interface(void* library, const char* name, std::int32_t expected,
                     const std::string& path) {
  using Interface = std::int32_t (*)();
  const std::int32_t interface = entry_of<Interface>(library, name, path)();
  if (interface != expected)
    throw std::runtime_error(path + " is of interface " + std::to_string(interface) +
                             ", this program takes " + std::to_string(expected));
}

}  // namespace intro
