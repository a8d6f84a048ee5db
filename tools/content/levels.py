"""Level images: reading them the way the level builder does, and solving them.

Format: one pixel per cell, x from the left, y from the bottom row. Black (0, 0, 0, 255) is an
empty cell, white a railing (on the lot's border) or a scenery piece (inside), red
(255, 0, 0, 255) a cell of the pedestrian's path; every other colour is one car, all of its
cells. The lot runs from 0 to the largest x and y of the non-black cells.

The solver plays by the sliding rules: a flicked car moves along its own axis until the cell
ahead holds another car or a white cell, or until it leaves the lot onto the road, where it is
gone. A move is one flick that changes something. Breadth-first search gives the smallest number
of flicks that empties the lot; the same search finds every position the player can reach, so
the tool also counts the dead ends (positions from which the lot can no longer be emptied). The
pedestrian is part of the position: a flick may cross her path when the player can wait until
she stands clear, and a car that comes to rest on her path stops her in front of it for as long
as it stands there (see Solver).
"""

from collections import deque

from pngkit import decode_png, encode_png

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
RED = (255, 0, 0, 255)

# The longest slide the game makes in one flick, in cells (15 units at 15 units a second); a lot
# whose side is longer than this plus the shortest car could stop a car mid-lot.
MAX_SLIDE = 15
MAX_SIDE = MAX_SLIDE + 1

# The game builds levels from the images "Level/1" to "Level/105"; the tool makes and ships all of
# them, and the level bot wins each in the game with its recorded solution.
LEVEL_IMAGES = 105
SHIPPED_LEVELS = 105


class LevelError(ValueError):
    pass


class Car:
    """A car of the lot. axis "X" runs along image x; pos is its lowest cell along its axis."""

    def __init__(self, index, color, cells):
        self.index, self.color, self.cells = index, color, cells
        xs = sorted({x for x, _ in cells})
        ys = sorted({y for _, y in cells})
        # The builder's rule: fewer than three distinct columns makes a car that runs along z.
        self.axis = "Z" if len(xs) < 3 else "X"
        self.length = len(cells) // 2
        self.lane = xs[0] if self.axis == "Z" else ys[0]  # first of its two columns / rows
        self.pos = ys[0] if self.axis == "Z" else xs[0]
        self.xs, self.ys = xs, ys

    def is_well_formed(self):
        """Two cells wide, 2 to 4 long, a full rectangle."""
        across, along = (self.xs, self.ys) if self.axis == "Z" else (self.ys, self.xs)
        return (len(across) == 2 and across[1] == across[0] + 1 and 2 <= len(along) <= 4
                and along[-1] - along[0] + 1 == len(along) and len(self.cells) == 2 * len(along))


class Lot:
    def __init__(self, width, height, pixels):
        """pixels: dict (x, y) -> (r, g, b, a) of every cell of the image."""
        self.image_size = (width, height)
        self.cells = {}          # non-black cells, in the builder's scan order
        self.car_colors = []
        for x in range(width - 1, -1, -1):
            for y in range(height):
                c = pixels[(x, y)]
                if c == BLACK:
                    continue
                if c not in (WHITE, RED) and c not in self.car_colors:
                    self.car_colors.append(c)
                self.cells[(x, y)] = c
        self.x_max = max((x for x, _ in self.cells), default=0)
        self.y_max = max((y for _, y in self.cells), default=0)
        self.white = [p for p, c in self.cells.items() if c == WHITE]
        self.red = [p for p, c in self.cells.items() if c == RED]
        self.cars = [Car(i, c, [p for p, cc in self.cells.items() if cc == c]) for i, c in enumerate(self.car_colors)]

    @property
    def width(self):
        return self.x_max + 1

    @property
    def height(self):
        return self.y_max + 1

    def walk_path(self):
        """The pedestrian's path in walking order, as the builder orders it."""
        red = set(self.red)
        if not self.red:
            return []

        def neighbours(p):
            x, y = p
            return [(x, y + 1), (x, y - 1), (x + 1, y), (x - 1, y)]
        start = next((p for p in self.red if sum(q in red for q in neighbours(p)) == 1), (0, 0))
        path, current = [start], start
        for _ in range(len(self.red)):
            for q in neighbours(current):
                if q in red and q not in path:
                    path.append(q)
                    current = q
                    break
        return path

    def problems(self):
        """Why the image is not a good level (an empty list when it is)."""
        out = []
        if self.width > MAX_SIDE or self.height > MAX_SIDE:
            out.append(f"lot of {self.width} x {self.height}: a side over {MAX_SIDE} cells could stop a car mid-lot")
        for car in self.cars:
            if not car.is_well_formed():
                out.append(f"car {car.index} {car.color} is not a 2-wide block 2..4 long: {sorted(car.cells)}")
        if self.red:
            path = self.walk_path()
            red = set(self.red)
            if len(path) != len(red) or len(path) < 2:
                out.append("the red cells are not one simple path of two cells or more")
            else:
                for a, b in zip(path, path[1:]):
                    if abs(a[0] - b[0]) + abs(a[1] - b[1]) != 1:
                        out.append("the red path is not 4-connected")
                        break
                inner = sum(1 for p in path if sum(q in red for q in ((p[0], p[1] + 1), (p[0], p[1] - 1),
                                                                        (p[0] + 1, p[1]), (p[0] - 1, p[1]))) > 2)
                if inner:
                    out.append("the red path branches")
        return out



def pedestrian_problems(lot):
    """Cars whose way crosses the pedestrian's path where she cannot be waited out: the player
    flicks such a car once she stands clear of its two lanes with her next two steps, so one end of
    her path must run at least three cells outside them."""
    path = lot.walk_path()
    out = []
    if len(path) < 2:
        return out
    for car in lot.cars:
        lanes = {car.lane, car.lane + 1}
        across = (lambda p: p[0]) if car.axis == "Z" else (lambda p: p[1])
        if not any(across(p) in lanes for p in path):
            continue
        ends = (path[:3], path[::-1][:3])
        if not any(len(e) == 3 and all(across(p) not in lanes for p in e) for e in ends):
            out.append(f"car {car.index} crosses the pedestrian's path where she never stands clear of it")
    return out

def read_lot(data):
    w, h, rows = decode_png(data)
    pixels = {}
    for row_index, row in enumerate(rows):
        y = h - 1 - row_index
        for x in range(w):
            pixels[(x, y)] = tuple(row[4 * x:4 * x + 4])
    return Lot(w, h, pixels)


def lot_png(width, height, pixels):
    """PNG bytes (RGBA, exact colours) of a level drawn as dict (x, y) -> colour; rest black."""
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            row += bytes(pixels.get((x, y), BLACK))
        rows.append(bytes(row))
    return encode_png(width, height, rows)


# ---- solving ----

# The pedestrian's part of a position: None while she walks her whole path (no car stands on it),
# else (k, d): she stands on path cell k, facing path cell k + d, where a car stands, and waits.
WALKING = None


class Solver:
    """The sliding rules over bit masks of the lot (bit y * width + x is cell (x, y)).

    A position is a tuple with each car's pos (its lowest cell along its axis), or None once it
    has left, followed by the pedestrian's state (WALKING or where she waits).

    The pedestrian: a flick may cross her path or run along it when she can be waited clear of
    the car's two lanes (one end of her path runs three cells or more outside them; "cross"). A
    car that comes to rest on her path ("park") stops her: she walks up to it and waits on the
    cell before it for as long as it stands there, facing it. A car whose way back runs through
    that cell is then boxed in: flicking it into her loses the level ("hit", not a move), and when
    nothing else can free it the position is a dead end, which only the restart answers. The
    solver takes the player as patient: after a park she has walked up to the car before the
    next flick. A flick that can meet her without a way to wait her out ("unsafe"), a car that
    covers two separate stretches of her path, and a level that allows either are not wanted.
    """

    def __init__(self, lot):
        self.lot = lot
        self.cars = lot.cars
        self.static = set(lot.white)
        self.red = set(lot.red)
        self.w, self.h = lot.width, lot.height
        w = self.w
        bit = lambda x, y: 1 << (y * w + x)  # noqa: E731
        self.static_mask = 0
        for x, y in lot.white:
            self.static_mask |= bit(x, y)
        self.red_mask = 0
        for x, y in lot.red:
            self.red_mask |= bit(x, y)
        self.path = lot.walk_path()
        self.path_bits = [bit(x, y) for x, y in self.path]
        self.limit, self.body, self.lead, self.lanes = [], [], [], []
        for car in self.cars:
            limit = self.h if car.axis == "Z" else self.w
            if car.axis == "Z":
                line = [bit(car.lane, k) | bit(car.lane + 1, k) for k in range(limit)]
            else:
                line = [bit(k, car.lane) | bit(k, car.lane + 1) for k in range(limit)]
            body = []
            for p in range(limit - car.length + 1):
                m = 0
                for k in range(car.length):
                    m |= line[p + k]
                body.append(m)
            lanes = 0
            for m in line:
                lanes |= m
            self.limit.append(limit)
            self.lead.append(line)
            self.body.append(body)
            self.lanes.append(lanes)
        # The ends of her path where she stands clear of each car's lanes with her next two steps.
        n = len(self.path_bits)
        self.clear_ends = []
        for lanes in self.lanes:
            ends = []
            if n >= 3:
                if not any(b & lanes for b in self.path_bits[:3]):
                    ends.append(0)
                if not any(b & lanes for b in self.path_bits[-3:]):
                    ends.append(n - 1)
            self.clear_ends.append(ends)

    def start(self):
        return tuple(c.pos for c in self.cars) + (WALKING,)

    def goal(self):
        return tuple(None for _ in self.cars) + (WALKING,)

    def cells_of(self, car, pos):
        if car.axis == "Z":
            return [(car.lane + dx, pos + k) for k in range(car.length) for dx in (0, 1)]
        return [(pos + k, car.lane + dy) for k in range(car.length) for dy in (0, 1)]

    def occupied_mask(self, state):
        occ = self.static_mask
        for i in range(len(self.cars)):
            pos = state[i]
            if pos is not None:
                occ |= self.body[i][pos]
        return occ

    def occupied(self, state, skip=-1):
        occ = set()
        for i, car in enumerate(self.cars):
            pos = state[i]
            if pos is not None and i != skip:
                occ.update(self.cells_of(car, pos))
        return occ

    def slide_mask(self, occ, state, i, step):
        """(new pos or None when the car leaves, mask of the cells swept) or False when it cannot
        move. occ is the whole lot's occupancy, this car included."""
        pos = state[i]
        length, limit, lead = self.cars[i].length, self.limit[i], self.lead[i]
        blocked = occ & ~self.body[i][pos]
        swept = 0
        p = pos
        while True:
            ahead = p + length if step > 0 else p - 1  # the row / column the car moves into
            if ahead < 0 or ahead >= limit:
                return None, swept  # out of the lot: on the road, gone
            if blocked & lead[ahead]:
                break
            swept |= lead[ahead]
            p += step
        if p == pos:
            return False
        return p, swept

    def slide(self, state, i, step):
        """(new position or None when the car leaves, cells swept) or False when it cannot move."""
        r = self.slide_mask(self.occupied_mask(state), state, i, step)
        if r is False:
            return False
        return r[0], self.mask_cells(r[1])

    def mask_cells(self, mask):
        out = []
        k = 0
        while mask:
            if mask & 1:
                out.append((k % self.w, k // self.w))
            mask >>= 1
            k += 1
        return out

    # -- the pedestrian --
    def covered(self, state):
        """The path cells cars stand on, as a list of booleans in walking order."""
        occ = self.occupied_mask(state) & ~self.static_mask
        return [bool(b & occ) for b in self.path_bits]

    @staticmethod
    def walk_up(covered, k, d):
        """Where she ends walking from path cell k in direction d: (k', d') before a car, or
        WALKING when no car stands on her path."""
        n = len(covered)
        for _ in range(2):
            while 0 <= k + d < n and not covered[k + d]:
                k += d
            if 0 <= k + d < n:
                return k, d
            d = -d  # the end of her path: she turns
        return WALKING

    @staticmethod
    def one_stretch(covered):
        """Whether the covered cells of her path form one unbroken stretch (or none)."""
        marks = [i for i, c in enumerate(covered) if c]
        return not marks or marks[-1] - marks[0] + 1 == len(marks)

    def flick(self, state, occ, i, step):
        """Car i flicked that way: None when it cannot move, else (kind, next positions, swept):
        kind "" (meets nothing of hers), "cross", "park", "hit" (runs into her: the level is
        lost, no position follows) or "unsafe"."""
        r = self.slide_mask(occ, state, i, step)
        if r is False:
            return None
        new, swept = r
        nxt = state[:i] + (new,) + state[i + 1:-1]
        her = state[-1]
        if not self.red_mask:
            return "", [nxt + (WALKING,)], swept
        final = self.body[i][new] if new is not None else 0
        meets = (swept | final) & self.red_mask
        if her is WALKING:
            if not meets:
                return "", [nxt + (WALKING,)], swept
            if not self.clear_ends[i]:
                return "unsafe", [], swept
            if not final & self.red_mask:
                return "cross", [nxt + (WALKING,)], swept
            covered = [bool(b & final) for b in self.path_bits]
            if not self.one_stretch(covered):
                return "unsafe", [], swept
            # She waited at a clear end while it slid; from there she walks up to it.
            out = []
            for end in self.clear_ends[i]:
                s = self.walk_up(covered, end, 1 if end == 0 else -1)
                if s not in out:
                    out.append(s)
            return "park", [nxt + (s,) for s in out], swept
        k, d = her
        if (swept | final) & self.path_bits[k]:
            return "hit", [], swept
        covered = self.covered(nxt + (None,))
        if covered[k + d]:
            return "", [nxt + (her,)], swept
        return "", [nxt + (self.walk_up(covered, k, d),)], swept

    def moves_mask(self, state):
        """Every flick that changes something: (car index, direction, next state, mask swept,
        kind); a park may have two next states (which side she waits on is the player's timing),
        a hit or an unsafe flick none."""
        occ = self.occupied_mask(state)
        out = []
        for i in range(len(self.cars)):
            if state[i] is None:
                continue
            for step in (1, -1):
                r = self.flick(state, occ, i, step)
                if r is None:
                    continue
                kind, nexts, swept = r
                if not nexts:
                    out.append((i, step, None, swept, kind))
                for nxt in nexts:
                    out.append((i, step, nxt, swept, kind))
        return out

    def moves(self, state):
        """Every flick that changes something: (car index, direction, next state, cells swept)."""
        return [(i, step, nxt, self.mask_cells(m)) for i, step, nxt, m, _ in self.moves_mask(state) if nxt is not None]

    def explore(self, limit=400000):
        """Breadth-first over every reachable position: distances from the start, the edges, and
        how the flicks meet the pedestrian. None when there are more positions than limit."""
        start = self.start()
        dist = {start: 0}
        edges = {}
        kinds = {"": 0, "cross": 0, "park": 0, "hit": 0, "unsafe": 0}
        queue = deque([start])
        while queue:
            s = queue.popleft()
            succ = []
            for i, step, nxt, _, kind in self.moves_mask(s):
                kinds[kind] += 1
                if nxt is None:
                    continue
                succ.append((nxt, i, step, kind))
                if nxt not in dist:
                    if len(dist) >= limit:
                        return None
                    dist[nxt] = dist[s] + 1
                    queue.append(nxt)
            edges[s] = succ
        return dist, edges, kinds

    @staticmethod
    def shortest(edges, start, goal, allowed):
        """A shortest list of (state, car, step, kind) from start to goal over flicks whose kind is
        in allowed, or None."""
        parent = {start: None}
        queue = deque([start])
        while queue:
            s = queue.popleft()
            if s == goal:
                break
            for nxt, i, step, kind in edges.get(s, ()):
                if kind in allowed and nxt not in parent:
                    parent[nxt] = (s, i, step, kind)
                    queue.append(nxt)
        if goal not in parent:
            return None
        flicks, s = [], goal
        while parent[s] is not None:
            s, i, step, kind = parent[s]
            flicks.append((s, i, step, kind))
        flicks.reverse()
        return flicks

    def solve(self, limit=400000):
        """A summary: minMoves (None if it cannot be won without parking on her path), one
        shortest solution's flicks with the ones that cross her path marked, the reachable
        positions and how many are dead ends, a trap (a first flick into a dead end), and how the
        flicks meet her: unsafeMoves counts those the player cannot time (a level must have
        none), parkedShorter tells that parking on her path would win in fewer flicks, and
        pathAvoidable that the lot can be emptied without meeting her path at all."""
        r = self.explore(limit)
        if r is None:
            return None
        dist, edges, kinds = r
        start, goal = self.start(), self.goal()
        result = {"states": len(dist), "crossings": kinds["cross"], "parks": kinds["park"], "hits": kinds["hit"],
                  "unsafeMoves": kinds["unsafe"]}
        flicks = self.shortest(edges, start, goal, ("", "cross"))
        # Dead ends: reachable positions from which the lot can no longer be emptied.
        back = {}
        for s, succ in edges.items():
            for nxt, _, _, _ in succ:
                back.setdefault(nxt, []).append(s)
        good = {goal} if goal in dist else set()
        queue = deque(good)
        while queue:
            s = queue.popleft()
            for p in back.get(s, ()):
                if p not in good:
                    good.add(p)
                    queue.append(p)
        if flicks is None:
            result.update(minMoves=None, solution=[], deadEnds=len(dist) - len(good), crossing=[], trap=None,
                          parkedShorter=False, pathAvoidable=False)
            return result
        # A trap: a first flick from the start that leads into a dead end, if there is one
        # (one that parks on her path first: the test of the trap in the game plays it).
        into = sorted(((kind != "park", i, -step) for nxt, i, step, kind in edges[start] if nxt not in good))
        trap = (into[0][1], -into[0][2]) if into else None
        avoidable = bool(self.red_mask) and self.shortest(edges, start, goal, ("",)) is not None
        result.update(minMoves=len(flicks), solution=[(i, step) for _, i, step, _ in flicks],
                      deadEnds=len(dist) - len(good), crossing=[kind == "cross" for _, _, _, kind in flicks],
                      trap=trap, parkedShorter=dist[goal] < len(flicks), pathAvoidable=avoidable)
        return result

    def rounds(self):
        """Exits only, all at once: how many rounds empty the lot (None when some car is stuck).

        Removing a car only ever frees room, so when this empties the lot the level is won in
        exactly one flick per car, the fewest possible; the rounds measure how deep the cars
        depend on each other.
        """
        state = self.start()
        rounds = 0
        while any(p is not None for p in state[:-1]):
            occ = self.occupied_mask(state)
            leaving = set()
            for i in range(len(self.cars)):
                if state[i] is None:
                    continue
                for step in (1, -1):
                    r = self.slide_mask(occ, state, i, step)
                    if r is not False and r[0] is None:
                        leaving.add(i)
            if not leaving:
                return None
            state = tuple(None if i in leaving else p for i, p in enumerate(state[:-1])) + (WALKING,)
            rounds += 1
        return rounds

    def free_at_start(self):
        """How many cars can leave with one flick from the start."""
        return len({i for i, _, nxt, _, _ in self.moves_mask(self.start()) if nxt is not None and nxt[i] is None})


def direction_name(car, step):
    if car.axis == "Z":
        return "up" if step > 0 else "down"
    return "right" if step > 0 else "left"
