#pragma once
// Finding and loading the maker's run-time libraries by file name.
//
// A library is looked for in the folder named by LOOMSTEAD_LIB_DIR when that
// is set (and only there), else in the program's own folder, else through the
// system's library search. Each is loaded privately, so its exports are
// reached only through the handle.
#include <QString>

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
