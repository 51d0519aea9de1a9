#include "ui/NameDefinitions.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void NameDefinitions::Register(Platform::TypeRegistry& r) {
    r.AddRecord<NameDefinitions>("NameDefinitions")
        .EnumField("country", &NameDefinitions::country, CountryNames())
        .Field("names", &NameDefinitions::names);
}

}  // namespace Corvale::Brinholt
