#include "engine/Node.h"
#include "Local.h"

#include "../../Classes/scene/GameScene.h"
#include "engine/sdl/Texture2D.h"
#include "scene/GameScene.h"

#include <SDL.h>
#include <vector>
