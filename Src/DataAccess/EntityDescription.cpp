/*
 * Builds each entity's description once, recording whether any attribute is secret and which
 * attributes are table columns, and looks attributes up by name.
 */
#include "DataAccess/EntityDescription.h"

namespace briarton {

// It keeps views of the name and attributes rather than copies, so both must outlive the
// description.
EntityDescription::EntityDescription(std::string_view name, std::span<const AttributeDescription> attributes,
                                     std::size_t identifyingAttribute, Factory factory)
    : name_(name), attributes_(attributes), identifyingAttribute_(identifyingAttribute), factory_(factory) {
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        hasSecrets_ = hasSecrets_ || attributes_[i].isSecret();
        // For SystemAccount, password and token are skipped, so its 24 attributes give 22 columns.
        if (attributes_[i].isColumn()) {
            columns_.push_back(i);
        }
    }
}

// Returns the first exact match, or nullopt when no attribute has that name.
std::optional<std::size_t> EntityDescription::indexOf(std::string_view attributeName) const {
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        if (attributes_[i].name == attributeName) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace briarton
