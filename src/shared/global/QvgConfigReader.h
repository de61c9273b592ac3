#pragma once
// The settings file cx.ini: an in-memory ini file with Windows profile rules
// (sections and keys case-insensitive, duplicate sections kept in file order,
// first match wins, ";" comments), its search, the reader that copies the
// client details and the configured servers into the registry, and the
// parser of the server lists.
//
// Secrets stay out of the registry store: the client's "AppPassword" and the
// servers' application passwords are kept in memory, read from the file (see
// TQvgConfigReader::ApplicationPassword and ServerAppPassword); the server
// configurations get an empty "AppPassword" in the store, and ReadServerConfig
// gives them the file's password from memory.
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/RtlClass.h"

class QWidget;

class TQvgRJIniFile : public TObject {
  RTL_CLASS(TQvgRJIniFile)
 public:
  // Reads the whole file; a missing or unreadable file gives an empty one.
  explicit TQvgRJIniFile(const QString& fileName);
  const QString& FileName() const { return FFileName; }

  // Path keys have their %NAME% references expanded and are trimmed (also the default).
  virtual QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  // The lines ("name=value", or as written when without "=") of the first
  // section of that name.
  QStringList ReadSectionValues(const QString& section) const;
  // Every section of exactly this name (same case), in file order.
  std::vector<QStringList> SectionsNamedExactly(const QString& section) const;

  static bool IsPathKey(const QString& key);

 private:
  struct Section {
    QString Name;
    QStringList Lines;
  };
  const Section* FindSection(const QString& name) const;
  static QString NameOf(const QString& line);
  QString FFileName;
  std::vector<Section> FSections;
};

// One server entry of the settings file.
class TQvgLangServer : public TObject {
  RTL_CLASS(TQvgLangServer)
 public:
  // Raises EQvgException 41221 (parameter 169 = name) for a faulty server line.
  TQvgLangServer(const QString& name, const QString& serverLine);
  void GetLanguageName(QString& result) const;
  QString LanguageName() const;

  QString Name;
  QString EnvFile;
  QString LanguageCode;
  QString Host;
  int Port = 0;
  QString AppPassword;
  QString UTF8;
  QString ServicePrincipalName;
};

// Reads a workstation environment file: (file, host, port, application
// password) -> success; raises on a missing file or a bad port. The transport
// binding's reader by default; tests may replace it.
using TEnvFileReader = std::function<bool(const QString&, QString&, int&, QString&)>;
extern TEnvFileReader LangServerEnvFileReader;

// Items of a comma text: separated by commas or blanks, "quoted" items kept whole.
QStringList SplitCommaText(const QString& text);

class TQvgLangServerParser : public TObject {
  RTL_CLASS(TQvgLangServerParser)
 public:
  using TEntries = std::vector<std::pair<QString, std::unique_ptr<TQvgLangServer>>>;
  struct TServer {
    QString Name;
    TEntries Entries;  // language display name -> entry; the first is the main one
  };

  explicit TQvgLangServerParser(const TQvgRJIniFile* iniFile);  // parses at once
  void Parse();
  void ReadServerSection(const QString& serverName, QStringList& serverLines) const;
  const std::vector<TServer>& Servers() const { return FServers; }

 private:
  void AddServer(std::unique_ptr<TQvgLangServer> server);
  std::unique_ptr<TQvgLangServer> TryCreate(const QString& name, const QString& serverLine) const;
  const TQvgRJIniFile* FIniFile;
  std::vector<TServer> FServers;
  QStringList FMainLines;
  QStringList FLanguageLines;
};

class TQvgConfigReader : public TObject {
  RTL_CLASS(TQvgConfigReader)
 public:
  TQvgConfigReader();                               // on GetIniFileName
  explicit TQvgConfigReader(const QString& fileName);  // on the given file
  static std::unique_ptr<TQvgConfigReader> CreateFromFile(const QString& fileName);
  ~TQvgConfigReader() override;

  virtual void Load();
  virtual void ReadClientDetails();

  void CopyIniStringToRegistry(const QString& section, const QString& key, const QString& valueName,
                               const QString& subKey);
  void CopyIniBoolToRegistry(const QString& section, const QString& key, const QString& valueName,
                             const QString& subKey);

  TQvgRJIniFile* IniFile() const { return FIniFile.get(); }
  TQvgLangServerParser* Parser() const { return FParser.get(); }
  // The "AppPassword" of "CX Client Details", kept out of the registry.
  QString ApplicationPassword() const;
  // The application password of a configured server (first entry); empty when unknown.
  QString ServerAppPassword(const QString& serverName) const;

  static QString GetIniFileName();

 private:
  std::unique_ptr<TQvgRJIniFile> FIniFile;
  std::unique_ptr<TQvgLangServerParser> FParser;
};

// The first of ../config/cx.ini, ./cx.ini, ../cx.ini (from the current
// folder) that exists, as an absolute path; empty when none does.
void FindIniFile(QString& result);
QString FindIniFile();

extern const QString ClientDetailsSection;  // "CX Client Details"

// Font styles of ApplyFontSettings.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// Sets GlobalFont and GlobalFixedFont from "CX Client Details" and gives the
// form the global font. Qt fonts carry no character set: the chosen one is
// reported in the trace line only (GlobalFontCharset keeps it).
void ApplyFontSettings(QWidget* form, const TQvgConfigReader& reader, const QString& defaultFontName,
                       TFontStyles defaultStyle);
extern int GlobalFontCharset;
