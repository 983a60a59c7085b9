#pragma once

namespace dotmold {

// A shared library that a program opens the first time one of its functions
// is called rather than when it starts: linked into dotmold-cli, a press, a
// decode or a build --check of the Hzk16 font file never loads FreeType,
// fontconfig or libpng (nor the libraries they bring, each bound at start
// under the hardening flags). freetype.cpp, fontconfig.cpp and png.cpp define
// each function the programs call, with the library's own declaration, and
// forward the call to the library's.
class LazyLibrary {
  public:
    // `soname` as the library's package installs it, e.g. "libfreetype.so.6".
    explicit constexpr LazyLibrary(const char* soname) : soname_(soname) {}

    // The address of the library's function `name`. When the library or the
    // function cannot be found the program cannot go on: it says which and
    // ends with exit status 1, as it would have when it could not start.
    void* function(const char* name);

  private:
    void* handle();

    const char* soname_;
    void* handle_ = nullptr;  // under the lock of handle()
};

// The library's function `name`, as the type F its header declares.
template <typename F>
F lazyFunction(LazyLibrary& library, const char* name) {
    return reinterpret_cast<F>(library.function(name));
}

}  // namespace dotmold

// Defines the function `name` (its header's declaration holds): the first
// call looks the library's function up, and every call forwards to it. Thread
// safe, as the static is.
#define DOTMOLD_LAZY_FUNCTION(library, result, name, parameters, arguments)                     \
    extern "C" result name parameters {                                                         \
        static const auto forward = ::dotmold::lazyFunction<decltype(&::name)>(library, #name); \
        return forward arguments;                                                               \
    }
