#pragma once
// The definition containers' tests against the real server: a cache whose
// definition containers are the ones under test, the server version each
// test asks for, and the calls of a service counted from a mark.
#include <map>
#include <string>

#include "comm/CommTestSupport.h"
#include "runtime/QvdTestSupport.h"
#include "src/runtime/QvdCache.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgFuncs.h"

class DefinitionServerTest : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
  }
  void TearDown() override {
    Cache.reset();
    TargetVersion.clear();
    ResetVersionGates();
    CommServerTest::TearDown();
  }
  static void SetVersion(const char* version) {
    TargetVersion = QString::fromLatin1(version);
    ResetVersionGates();
  }
  // Puts the container under test in place of the one the cache made for its key.
  template <typename C>
  C* Use(std::unique_ptr<TQvdStructObjectClass> container) {
    const int key = container->ClassKey;
    if (Cache->GetObjClass(key)) Cache->DeleteObjClass(key);
    return static_cast<C*>(Cache->RegisterObjClass(std::move(container)));
  }
  // Calls of a service since the last Mark.
  int Calls(const char* service) {
    return int(Logged(QString::fromLatin1(service)).size()) - FMarks[service];
  }
  QStringList LoggedSinceMark(const char* service) {
    return Logged(QString::fromLatin1(service)).mid(FMarks[service]);
  }
  void Mark(std::initializer_list<const char*> services) {
    for (const char* s : services) FMarks[s] = int(Logged(QString::fromLatin1(s)).size());
  }

  std::unique_ptr<TQvdCache> Cache;

 private:
  std::map<std::string, int> FMarks;
};

// A definition written to a stream and read back into a fresh one of its class.
template <typename D>
std::unique_ptr<D> RoundTrip(const D& def, TQvdObjectClass* owner, QByteArray* bytes = nullptr) {
  TRCacheStream out;
  def.WriteSelf(out);
  if (bytes) *bytes = out.Bytes();
  TRCacheStream in(out.Bytes());
  auto back = std::make_unique<D>(def.Key, owner);
  back->ReadSelf(in);
  EXPECT_EQ(in.Position(), in.Size()) << "the reader leaves bytes of the record behind";
  return back;
}
