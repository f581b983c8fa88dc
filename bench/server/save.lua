-- wrk script: each request saves a game-data document for the next player of players.lua, with the player's
-- token; every answer is checked for result 0.
--
-- The players are shared out among the threads of every wrk of a run (args: this wrk's number from 0, how
-- many run at once, threads each), so that, as in the game, a player's saves come one after another rather
-- than from several places at once.

dofile("players.lua")

local counter = 0
local mine = {}
failures = 0 -- global: done() reads it from each thread
local threads = {}

local function encode(text)
    return (text:gsub("[^%w%-_%.~]", function(c) return string.format("%%%02X", string.byte(c)) end))
end

local function document(player, number)
    local members = {
        string.format('"playerId":"%s","plyaerName":"Bench","level_easy":%d,"level_normal":1,"level_hard":1',
                      player.id, 1 + number % 99)
    }
    for slot = 0, 14 do
        local count = slot == 0 and number or 0
        members[#members + 1] = string.format('"item_%03d":%d,"item_used_%03d":%s', slot, count, slot,
                                              slot == 10 and "true" or "false")
    end
    return "{" .. table.concat(members, ",") .. "}"
end

function setup(thread)
    threads[#threads + 1] = thread
    thread:set("slot", #threads - 1)
end

function init(args)
    local run = tonumber(args[1] or "0")
    local runs = tonumber(args[2] or "1")
    local each = tonumber(args[3] or "1")
    local slice = run * each + (slot or 0)
    for index, player in ipairs(players) do
        if (index - 1) % (runs * each) == slice then
            mine[#mine + 1] = player
        end
    end
    if #mine == 0 then
        mine = players
    end
end

function request()
    counter = counter + 1
    local player = mine[(counter % #mine) + 1]
    local body = "playerId=" .. player.id .. "&playerName=Bench&msgId=saveGameData&sendData=" ..
                 encode(document(player, counter)) .. "&bTest=false"
    return wrk.format("POST", nil, {
        ["Content-Type"] = "application/x-www-form-urlencoded",
        ["Authorization"] = "Bearer " .. player.token,
    }, body)
end

-- Base64 of '{"resultCode":"0",': the start of every successful answer.
local success = "eyJyZXN1bHRDb2RlIjoiMCIs"

function response(status, headers, body)
    if status ~= 200 or body:sub(1, #success) ~= success then
        failures = failures + 1
    end
end

function done(summary, latency, requests)
    local failed = 0
    for _, thread in ipairs(threads) do
        failed = failed + thread:get("failures")
    end
    io.write(string.format("failed saves: %d\n", failed))
end
