#pragma once
// The document-editing step of the "Open" button: the merge editor, a
// separate program reached over a local socket, takes eight calls
// (AppShow, FileNew, FileSaveAs, FileClose, FileOpen,
// MailMergeMainDocumentType, MailMergeOpenDataSource, AppMaximize), one JSON
// object a line each way: {"call":..,"args":[..]} out, {"ok":true} or
// {"error":"text"} back. An argument is a string or a number; a named one
// is {"name":..,"value":..}.
#include <QLocalSocket>
#include <QString>
#include <QVariant>
#include <stdexcept>

#include "src/tools/mergedef/MergeFiles.h"

namespace mergeeditor {

// An error text the editor answered to a call.
class EEditorReported : public std::runtime_error {
 public:
  explicit EEditorReported(const QString& text) : std::runtime_error(text.toStdString()), Text(text) {}
  QString Text;
};

// The socket name: LOOMSTEAD_MERGE_EDITOR when set, else "loomstead-merge-editor".
QString SocketName();

// One argument; a name makes it a named one.
struct TArg {
  QVariant Value;
  QString Name;
};

class TEditorLink {
 public:
  // Connects; raises EQvgException when no editor answers at that name.
  explicit TEditorLink(const QString& socketName);
  // One call; EEditorReported for an error text, EQvgException when the link fails.
  void Call(const QString& method, const QList<TArg>& args = {});

 private:
  QLocalSocket FSocket;
};

// The automation sequence on an open link (without the confirmation and the
// clean-up around it): the main document made from the template or the
// blank document when missing, then opened with its data source. True when
// it was opened with its data source; an error text ends the calls there.
bool RunSequence(TEditorLink& link, const mergefiles::TMergePaths& paths);

}  // namespace mergeeditor
