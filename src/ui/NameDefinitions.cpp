/*
 * Registers the record's fields, with the country authored by name, such as "Italy", through the
 * CountryNames table.
 */
#include "ui/NameDefinitions.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace Corvale::Brinholt {

void NameDefinitions::Register(Platform::TypeRegistry& r) {
    r.AddRecord<NameDefinitions>("NameDefinitions")
        .EnumField("country", &NameDefinitions::country, CountryNames())
        .Field("names", &NameDefinitions::names);
}

}  // namespace Corvale::Brinholt
