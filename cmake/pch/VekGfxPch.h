// The engine's headers that most units of the graphics library and its tests include: the device, the GL
// state, textures, the resource library and the program templates.
#pragma once

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"
