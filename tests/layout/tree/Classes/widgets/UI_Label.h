#pragma once

#include "Extensions/ExMenu.h"
#include "engine/Node.h"
#include "scene/GameScene.h"
