// What the plug-in adds to the host's MoviePlayer. All of it acts through the player's movie controller.
#pragma once

#include "movie/Members.h"
#include "movie/quicktime/Routines.h"

namespace qz::movie {

// A player whose controller has a movie.
struct Player {
    static std::optional<Player> Of(HostObject* object);

    // For the actions that take a value in place of an address.
    void Send(qt::ControllerAction action, uint32_t value) const;

    qt::MovieController controller;
    qt::Movie movie;
};

host::HostClassExtensionDefinition& MoviePlayerExtension();

}  // namespace qz::movie
