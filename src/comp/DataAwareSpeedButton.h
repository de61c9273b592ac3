#pragma once
// A button bound to an integer field: it shows the field's value and is
// enabled only for values at or above a threshold (and above 0).
#include <memory>

#include "platform/vcl/StdCtrls.h"

class TDataSource;
class TFieldDataLink;

class TDataAwareSpeedButton : public TButton {
 public:
  explicit TDataAwareSpeedButton(QObject* owner = nullptr);
  ~TDataAwareSpeedButton() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  QString DataField() const;
  void SetDataField(const QString& name);
  int ThreshHold() const { return FThreshHold; }
  void SetThreshHold(int value) { FThreshHold = value; }

 private:
  void DataChange();
  std::unique_ptr<TFieldDataLink> FDataLink;
  int FThreshHold = 0;
};
