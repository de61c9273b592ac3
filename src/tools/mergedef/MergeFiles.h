#pragma once
// The files the "Open" button of the Merge Definition Tool writes beside a
// main document: the one-record data source (".mrg") whose header names the
// merge fields, and the empty stand-in document ("~<base>.tmp") the editor
// can save as the main document when there is none yet.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mergefiles {

// Every name the Open sequence works with, derived from the main-document text.
struct TMergePaths {
  QString MainDoc;     // the main document, a full path
  QString Folder;      // its folder, with a trailing "/"
  QString BaseName;    // its file name without the last extension
  QString DataSource;  // Folder + BaseName + ".mrg"
  QString BlankDoc;    // Folder + "~" + BaseName + ".tmp"
  QString Template;    // the merge template in the program folder
};

// The paths of a main-document text. A text with a folder part is made a
// full path against the current folder; a bare file name goes under
// programFolder's docsFolder (a relative docsFolder is taken from the
// program folder, a full one as it is). False, with nothing derived, when
// the text names no file ("", "Dir\", "." or "..").
bool DerivePaths(const QString& text, const QString& programFolder, const QString& docsFolder, TMergePaths& paths);

// The data source's bytes: line 1 the quoted field names joined by "^" (a
// lone field gets an empty second item), CR LF, line 2 as many empty items
// and no line end; in the client's code page.
QByteArray DataSourceBytes(const QStringList& fields);

// Writes the data source, replacing an existing one; false with error set on failure.
bool CreateTemplateMergeFile(const QString& path, const QStringList& fields, QString& error);
// Creates the missing folders of path ("Cannot create directory structure"
// when that fails), then the file itself empty; false with error set on failure.
bool CreateBlankMainDocFile(const QString& path, QString& error);

}  // namespace mergefiles
