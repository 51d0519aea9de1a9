#pragma once
#include <string>

namespace Platform {

// Base of authored data assets (boat, fish, upgrade and chapter tables). Loaded once by name from
// assets/data/<Name>.json and shared read-only for the whole run: hold them as `const T*`. A
// component that changes numbers copies the asset on creation and works on its copy.
class DataAsset {
public:
    virtual ~DataAsset() = default;
    // The asset's name: its file name without the extension.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

}  // namespace Platform
