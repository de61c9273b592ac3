#pragma once
// One read transaction around several queries: they see one state of the
// store and take the read lock once instead of once per statement. Inside a
// transaction the caller already holds, it does nothing.
#include "server/store/Store.h"

namespace corvex {

class ReadTransaction {
 public:
  explicit ReadTransaction(Store& db) : FDb(db), FOwn(!db.InTransaction()) {
    if (FOwn) FDb.Control("BEGIN");
  }
  ~ReadTransaction() {
    // Nothing was written, so ending it cannot lose anything.
    if (FOwn && FDb.InTransaction() && !FDb.TryControl("COMMIT"))
      sqlite3_exec(FDb.Handle(), "COMMIT", nullptr, nullptr, nullptr);
  }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  Store& FDb;
  bool FOwn;
};

}  // namespace corvex
