#pragma once
// Small datasets and a data link that writes down what it hears.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemoryDataSet.h"

// ID (integer), NAME (text), PRICE (float); record i has ID i, NAME "N<i>", PRICE i/2.
inline std::unique_ptr<TMemoryDataSet> MakeItems(int count, bool sequenced = true) {
  auto ds = std::make_unique<TMemoryDataSet>();
  ds->Name = QStringLiteral("Items");
  ds->SetSequenced(sequenced);
  ds->FieldDefs() = {{QStringLiteral("ID"), TFieldType::Integer}, {QStringLiteral("NAME"), TFieldType::String},
                     {QStringLiteral("PRICE"), TFieldType::Float}};
  ds->Open();
  for (int i = 1; i <= count; ++i) ds->AppendRecord({i, QStringLiteral("N%1").arg(i), i / 2.0});
  ds->First();
  return ds;
}

// A NAME field that cannot show the value "BAD".
class FailingField : public TStringField {
 public:
  FailingField() : TStringField(QStringLiteral("NAME")) {}

 protected:
  QString GetAsString() const override {
    if (Data().toString() == "BAD") throw EDatabaseError(QStringLiteral("unreadable"));
    return TStringField::GetAsString();
  }
};

inline int CurrentId(const TDataSet& ds) { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); }

// Writes each notification as a word: "active"/"inactive", "editing"/"browsing",
// "changed", "scrolled", "layout", "record:<field or *>", "update".
class RecordingLink : public TDataLink {
 public:
  explicit RecordingLink(TDataSource* source = nullptr, int bufferCount = 1) {
    SetBufferCount(bufferCount);
    SetDataSource(source);
    Log.clear();
  }
  QStringList Log;

  // The IDs of the records in the link's window, in order.
  QList<int> WindowIds() {
    QList<int> ids;
    const int saved = ActiveRecord();
    for (int i = 0; i < RecordCount(); ++i) {
      SetActiveRecord(i);
      ids << CurrentId(*DataSet());
    }
    SetActiveRecord(saved);
    return ids;
  }

 protected:
  void ActiveChanged() override { Log << (Active() ? "active" : "inactive"); }
  void EditingChanged() override { Log << (Editing() ? "editing" : "browsing"); }
  void DataSetChanged() override { Log << "changed"; }
  void DataSetScrolled(int) override { Log << "scrolled"; }
  void LayoutChanged() override { Log << "layout"; }
  void RecordChanged(TField* field) override {
    Log << QStringLiteral("record:%1").arg(field ? field->FieldName() : QStringLiteral("*"));
  }
  void UpdateData() override { Log << "update"; }
};
