#pragma once
// An administrative commit as the client runs it, on the transport's session.
#include <QString>
#include <functional>

#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/CoreStubs.h"

// Clean-up, begin, start, defines, end (accepting warnings), commit, release.
inline bool CommitDefines(const std::function<int(QString&)>& defines) {
  QString e;
  double id = 0;
  const int32_t session = QvgNQW()->nqwOperatorGetSessionId();
  TCommonTux* tux = TuxFunctions();
  tux->SetSession(QvgNQW()->nqwOperatorGetId(), session);
  KVO_Cleanup(session, e);
  if (tux->BeginTrans() != 0) return false;
  bool ok = KVO_StartAdminTrans(session, id, e) == 0 && defines(e) == 0 && KVO_EndAdminTrans(session, 1, e) == 0;
  ok = ok ? tux->CommitTrans() == 0 : (tux->AbortTrans(), false);
  KVO_ReleaseAdminTrans(session, 1, e);
  return ok;
}
