// Sets an environment variable (or unsets it for nullptr) for one test and puts the old value
// back afterwards. Values are UTF-8 on every system.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system.h"

namespace tessora::test {

#ifdef _WIN32
// The wide calls change what the system calls (GetEnvironmentVariableW) see as well; an empty
// value removes the variable there, so "" can not be told from unset.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(PathFromUtf8(name).wstring()) {
    if (const wchar_t* old = _wgetenv(name_.c_str())) old_ = old;
    _wputenv_s(name_.c_str(), value ? PathFromUtf8(value).wstring().c_str() : L"");
  }
  ~ScopedEnv() { _wputenv_s(name_.c_str(), old_ ? old_->c_str() : L""); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> old_;
};
#else
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value)
      setenv(name_.c_str(), value, 1);
    else
      unsetenv(name_.c_str());
  }
  std::string name_;
  std::optional<std::string> old_;
};
#endif

}  // namespace tessora::test
