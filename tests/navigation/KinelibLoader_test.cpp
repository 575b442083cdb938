#include "navigation/KinelibLoader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{

  using kinelib::EntryPoints;

  int resolvedCount(const EntryPoints& e)
  {
    return (e.create != nullptr) + (e.close != nullptr) + (e.readValue != nullptr) + (e.writeValue != nullptr)
           + (e.getType != nullptr);
  }

  TEST(KinelibLoader, LoadsExplicitFiles)
  {
    const struct
    {
      const char* file;
      uint32_t result;
      int entries;
    } cases[] = {
      {VMX_KINELIB_FILE, 0, 5},
      {VMX_PARTIAL_KINELIB_FILE, 0x8007007Fu, 0},
      {"/nonexistent/libvmxkinelib.so", 0x8007007Eu, 0},
      {"libno-such-navigation-library.so", 0x8007007Eu, 0},
    };
    for (const auto& c : cases)
    {
      EntryPoints entries;
      std::string detail;
      EXPECT_EQ(static_cast<int32_t>(c.result), kinelib::LoadNavigationLibrary(c.file, entries, detail)) << c.file;
      EXPECT_EQ(c.entries, resolvedCount(entries)) << c.file;
      EXPECT_EQ(c.result != 0, !detail.empty()) << c.file << ": " << detail;
    }
  }

  TEST(KinelibLoader, ModuleWithoutAnEntryPointIsUnloaded)
  {
    EntryPoints entries;
    std::string detail;
    ASSERT_EQ(kinelib::kErrProcNotFound, kinelib::LoadNavigationLibrary(VMX_PARTIAL_KINELIB_FILE, entries, detail));
    EXPECT_NE(detail.find("KlWriteValue"), std::string::npos) << detail;
    EXPECT_EQ(nullptr, dlopen(VMX_PARTIAL_KINELIB_FILE, RTLD_NOW | RTLD_NOLOAD));
  }

  TEST(KinelibLoader, StartupFoundOurModuleThroughTheRunPath)
  {
    // Loaded by name before main, from lib/ beside the program's bin/.
    EXPECT_EQ(0, kinelib::LoadResult()) << kinelib::LoadErrorText();
    void* module = dlopen(kinelib::kLibraryName, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, module);
    EXPECT_NE(nullptr, dlsym(module, "KlCreate"));
    dlclose(module);
  }

  TEST(KinelibLoader, OnlyTheEntryPointsAreExported)
  {
    // Same-named functions in the program (our call-throughs) or in another
    // library never stand in for the module's own.
    void* module = dlopen(VMX_KINELIB_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(nullptr, dlsym(module, "_ZN5vmxkl13deliverMotionEPKij"));
    EXPECT_EQ(nullptr, dlsym(module, "_ZN5vmxkl10moveCameraERK13KinelibMatrixRK12KinelibPointdRKNS_11MotionInputE"));
    dlclose(module);
  }

} // namespace
