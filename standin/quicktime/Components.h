// The components that can be opened, and the VR movie that a controller can show.
#pragma once

#include "standin/quicktime/Library.h"

namespace qz::movie::qt {

ComponentInstance NewCompressionDialog();
ComponentInstance NewBitmapExporter();
MovieController NewController(Movie movie);
Movie NewVRMovie();

// The view of a VR movie. It belongs to its controller.
struct VRRecord : Resource {
    struct Angle {
        float value, minimum, maximum;
    };

    Angle angles[3] = {{0, 0, 360}, {0, -45, 45}, {60, 5, 90}};  // in degrees, by VRConstraint
    bool usesDegrees = false;
    std::map<VRInteraction, int32_t> speeds = {{VRInteraction::PanTiltSpeed, 5}, {VRInteraction::ZoomSpeed, 5}};
    int32_t node = 1;
};

QTVRInstance ViewOf(MovieController controller);

}  // namespace qz::movie::qt
