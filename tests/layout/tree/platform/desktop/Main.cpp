#include "engine/Node.h"
#include "rovix/server/Server.h"
#include "scene/GameScene.h"
