#pragma once
#include <string>

namespace Platform {

class LoadContext;

// Base of authored data assets (boat, fish, upgrade and chapter tables). Loaded once by name from
// assets/data/<Name>.json and shared read-only for the whole run: hold them as `const T*`. A
// component that changes numbers copies the asset on creation and works on its copy.
class DataAsset {
public:
    virtual ~DataAsset() = default;
    // The asset's name: its file name without the extension.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Runs once after every field was read and every reference resolved, before the asset is
    // shared: checks that need the whole asset (names that refer to each other) and derived
    // values. Reject through ctx.Fail, which names the file.
    virtual void OnLoaded(LoadContext& /*ctx*/) {}

private:
    std::string name_;
};

}  // namespace Platform
