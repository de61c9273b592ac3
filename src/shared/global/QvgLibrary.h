#pragma once
// Finding and loading the maker's run-time libraries by file name.
//
// A library is looked for in the folder named by LOOMSTEAD_LIB_DIR when that
// is set (and only there), else in the program's own folder, else through the
// system's library search. Each is loaded privately, so its exports are
// reached only through the handle.
#include <QString>
#include <functional>

#include "src/shared/global/QvgException.h"

namespace qvglib {

// The loaded library, or null.
void* Load(const QString& fileName);
// The export of that exact name, or null.
void* Find(void* handle, const char* exportName);
// Releases a library; true when released.
bool Unload(void* handle);
// The folder of the running program.
QString ProgramFolder();

}  // namespace qvglib

// One library bound export by export: loaded on the first export needed,
// raising EMissingFile (message 41321) when it cannot be loaded and
// EMissingExport (40978) for a missing export.
template <class EMissingFile, class EMissingExport>
class TLibraryBinding {
 public:
  explicit TLibraryBinding(const char* fileName) : FFileName(fileName) {}

  void* Handle() {
    if (!FHandle) FHandle = qvglib::Load(QString::fromLatin1(FFileName));
    if (!FHandle) {
      if (OnLoadFailed) OnLoadFailed();
      throw EMissingFile::CreateMsgParams(41321, nullptr, true, {40}, {QString::fromLatin1(FFileName)});
    }
    return FHandle;
  }
  void* Function(const char* exportName) {
    ++FLookups;
    void* f = qvglib::Find(Handle(), exportName);
    if (!f)
      throw EMissingExport::CreateMsgParams(40978, nullptr, true, {56, 40},
                                            {QString::fromLatin1(exportName), QString::fromLatin1(FFileName)});
    return f;
  }
  // Binds an export into its slot on first use.
  template <typename F>
  F Entry(F& slot, const char* exportName) {
    if (!slot) slot = reinterpret_cast<F>(Function(exportName));
    return slot;
  }
  // Called before the missing-library error is raised (e.g. to trace it).
  std::function<void()> OnLoadFailed;
  // How many times an export was looked up.
  int Lookups() const { return FLookups; }
  bool Loaded() const { return FHandle != nullptr; }
  // Releases the library; the handle is cleared only when that succeeds.
  void Unload() {
    if (FHandle && qvglib::Unload(FHandle)) FHandle = nullptr;
  }

 private:
  const char* FFileName;
  void* FHandle = nullptr;
  int FLookups = 0;
};
