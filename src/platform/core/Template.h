#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Platform {

// An authored object tree (assets/templates/<Name>.json) that Engine::Instantiate builds copies of.
// Loaded once by name and kept for the run.
class Template {
public:
    Template(std::string name, std::string file, std::shared_ptr<const nlohmann::json> root)
        : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)) {}
    const std::string& Name() const { return name_; }
    const std::string& File() const { return file_; }
    const nlohmann::json& Root() const { return *root_; }

private:
    std::string name_;
    std::string file_;
    std::shared_ptr<const nlohmann::json> root_;
};

// A field that names a template. Empty when authored as null.
struct TemplateRef {
    const Template* tmpl = nullptr;
    explicit operator bool() const { return tmpl != nullptr; }
    const Template* operator->() const { return tmpl; }
};

}  // namespace Platform
