#include "Db.h"
#include "rovix/server/Server.h"

#include "engine/Node.h"
