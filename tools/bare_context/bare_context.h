// A settings context built from the catalogue alone, with a current record,
// an initial and a default copy, and no printer behind it: the tests, the fuzz
// targets and the benchmarks drive the settings code on it.
#pragma once
#include <cstring>
#include <memory>
#include <vector>
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/records/private_header.h"

class BareContext {
 public:
  BareContext() {
    const SettingsCatalogue* cat = GetSettingsCatalogue();
    ctx_ = {};
    std::memcpy(&ctx_, cat, sizeof(ctx_));
    const FieldDescriptor* rows = static_cast<const FieldDescriptor*>(cat->fields->rows);
    int count = TableCount(cat->fields);
    entries_.resize(count);
    extras_.resize(count);
    for (int i = 0; i < count; ++i) {
      const FieldDescriptor& d = rows[i];
      extras_[i] = {d.valueMap, d.name};
      entries_[i] = {d.id, d.symbolId, d.type, d.offset, d.storageClass, d.iniSection, d.iniKey,
                     d.selector, d.membership & 0x3FF, &extras_[i], 0};
    }
    fields_ = {uint64_t(count), entries_.data()};
    ctx_.fields = &fields_;
    ctx_.pages = const_cast<CatalogueTable*>(cat->pages);
    model_ = *cat->modelInfo;
    ctx_.modelInfo = &model_;
    work_ = std::make_unique<ContextWorkArea>();
    ctx_.workArea = work_.get();
    record_ = std::make_unique<SettingsRecord>();
    initial_ = std::make_unique<SettingsRecord>();
    default_ = std::make_unique<SettingsRecord>();
    for (SettingsRecord* r : {record_.get(), initial_.get(), default_.get()}) WritePrivateHeader(r, &ctx_);
    ctx_.record = record_.get();
    work_->initialCopy = initial_.get();
    work_->defaultCopy = default_.get();
  }
  SettingsContext* get() { return &ctx_; }
  SettingsRecord* record() { return record_.get(); }
  // Gives a field a place in this context's copy of the table.
  FieldEntry* Define(uint16_t id, uint32_t type, uint64_t offset) {
    FieldEntry* e = FindFieldDescriptor(&ctx_, id);
    e->type = type;
    e->offset = offset;
    return e;
  }

 private:
  SettingsContext ctx_;
  CatalogueTable fields_;
  std::vector<FieldEntry> entries_;
  std::vector<FieldEntryExtra> extras_;
  ModelInfo model_;
  std::unique_ptr<ContextWorkArea> work_;
  std::unique_ptr<SettingsRecord> record_, initial_, default_;
};
