#include "engine/sdl/Texture2D.h"

#include "../../server/src/Db.h"

#include <SDL.h>
