"""Level images: reading them the way the level builder does, and solving them.

Format: one pixel per cell, x from the left, y from the bottom row. Black (0, 0, 0, 255) is an
empty cell, white a railing (on the lot's border) or a scenery piece (inside), red
(255, 0, 0, 255) a cell of the pedestrian's path; every other colour is one car, all of its
cells. The lot runs from 0 to the largest x and y of the non-black cells.

The solver plays by the sliding rules: a flicked car moves along its own axis until the cell
ahead holds another car or a white cell, or until it leaves the lot onto the road, where it is
gone. A move is one flick that changes something. Breadth-first search gives the smallest number
of flicks that empties the lot; the same search finds every position the player can reach, so
the tool also counts the dead ends (positions from which the lot can no longer be emptied) and
sorts the flicks that meet the pedestrian's path: crossing it is allowed (the player waits for
her), running along it or coming to rest on it is not.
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

# The game builds levels from the images "Level/1" to "Level/105". The tool makes all 105, but
# ships only the levels up to the first the game does not yet win with the recorded solution
# (levels 44, 64, 82, 83, 92 and 99 leave a car in the lot; 42 has a pedestrian the solution
# never meets): the longest prefix that is proven in the game.
LEVEL_IMAGES = 105
SHIPPED_LEVELS = 41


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



class Solver:
    """The sliding rules over bit masks of the lot (bit y * width + x is cell (x, y)).

    A position is a tuple with each car's pos (its lowest cell along its axis), or None once it
    has left. The pedestrian's path is open ground for the cars: a flick may cross it (timing is
    the player's part) but must never run along it, and no car may ever come to rest on it.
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
        # Path cells a car of each axis would run along: a cell joined to the path above or below
        # is walked along z, one joined left or right along x.
        red = self.red
        self.along = {"Z": 0, "X": 0}
        for x, y in lot.red:
            if (x, y + 1) in red or (x, y - 1) in red:
                self.along["Z"] |= bit(x, y)
            if (x + 1, y) in red or (x - 1, y) in red:
                self.along["X"] |= bit(x, y)
        self.limit, self.body, self.lead = [], [], []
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
            self.limit.append(limit)
            self.lead.append(line)
            self.body.append(body)

    def start(self):
        return tuple(c.pos for c in self.cars)

    def cells_of(self, car, pos):
        if car.axis == "Z":
            return [(car.lane + dx, pos + k) for k in range(car.length) for dx in (0, 1)]
        return [(pos + k, car.lane + dy) for k in range(car.length) for dy in (0, 1)]

    def occupied_mask(self, state):
        occ = self.static_mask
        for i, pos in enumerate(state):
            if pos is not None:
                occ |= self.body[i][pos]
        return occ

    def occupied(self, state, skip=-1):
        occ = set()
        for i, (car, pos) in enumerate(zip(self.cars, state)):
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

    def moves_mask(self, state):
        """Every flick that changes something: (car index, direction, next state, mask swept)."""
        occ = self.occupied_mask(state)
        out = []
        for i, pos in enumerate(state):
            if pos is None:
                continue
            for step in (1, -1):
                r = self.slide_mask(occ, state, i, step)
                if r is False:
                    continue
                nxt = state[:i] + (r[0],) + state[i + 1:]
                out.append((i, step, nxt, r[1]))
        return out

    def moves(self, state):
        """Every flick that changes something: (car index, direction, next state, cells swept)."""
        return [(i, step, nxt, self.mask_cells(m)) for i, step, nxt, m in self.moves_mask(state)]

    def flick_kind(self, i, nxt, swept):
        """How a flick meets the pedestrian's path: "" (not at all), "cross", "along" (runs down
        it) or "park" (comes to rest on it)."""
        if not swept & self.red_mask:
            return ""
        if swept & self.along[self.cars[i].axis]:
            return "along"
        if nxt[i] is not None and self.body[i][nxt[i]] & self.red_mask:
            return "park"
        return "cross"

    def explore(self, limit=400000):
        """Breadth-first over every reachable position: distances from the start, the edges, and
        the flicks that meet the pedestrian's path. None when there are more positions than limit."""
        start = self.start()
        dist = {start: 0}
        parent = {start: None}
        edges = {}
        meets = {"cross": 0, "along": 0, "park": 0}
        queue = deque([start])
        has_red = bool(self.red_mask)
        while queue:
            s = queue.popleft()
            succ = []
            for i, step, nxt, swept in self.moves_mask(s):
                if has_red:
                    kind = self.flick_kind(i, nxt, swept)
                    if kind:
                        meets[kind] += 1
                succ.append(nxt)
                if nxt not in dist:
                    if len(dist) >= limit:
                        return None
                    dist[nxt] = dist[s] + 1
                    parent[nxt] = (s, i, step)
                    queue.append(nxt)
            edges[s] = succ
        return dist, parent, edges, meets

    def solve(self, limit=400000):
        """A summary: minMoves (None if unwinnable), the solution's flicks, how many reachable
        positions are dead ends, how the flicks meet the pedestrian's path (unsafeMoves counts
        those that run along it or stop on it, which a level must not have)."""
        r = self.explore(limit)
        if r is None:
            return None
        dist, parent, edges, meets = r
        goal = tuple(None for _ in self.cars)
        result = {"states": len(dist), "crossings": meets["cross"], "unsafeMoves": meets["along"] + meets["park"]}
        if goal not in dist:
            result.update(minMoves=None, solution=[], deadEnds=len(dist), crossing=[])
            return result
        flicks, s = [], goal
        while parent[s] is not None:
            s, i, step = parent[s]
            flicks.append((s, i, step))
        flicks.reverse()
        # Which flicks of the solution cross the path: before those the player waits for her.
        crossing = []
        for s, i, step in flicks:
            r2 = self.slide_mask(self.occupied_mask(s), s, i, step)
            nxt = s[:i] + (r2[0],) + s[i + 1:]
            crossing.append(self.flick_kind(i, nxt, r2[1]) == "cross")
        # Dead ends: reachable positions from which the lot can no longer be emptied.
        back = {}
        for s, succ in edges.items():
            for n in succ:
                back.setdefault(n, []).append(s)
        good = {goal}
        queue = deque([goal])
        while queue:
            s = queue.popleft()
            for p in back.get(s, []):
                if p not in good:
                    good.add(p)
                    queue.append(p)
        # A trap: a first flick from the start that leads into a dead end, if there is one.
        trap = next(((i, step) for i, step, nxt, _ in self.moves_mask(self.start()) if nxt not in good), None)
        result.update(minMoves=dist[goal], solution=[(i, step) for _, i, step in flicks], deadEnds=len(dist) - len(good),
                      crossing=crossing, trap=trap)
        return result

    def rounds(self):
        """Exits only, all at once: how many rounds empty the lot (None when some car is stuck).

        Removing a car only ever frees room, so when this empties the lot the level is won in
        exactly one flick per car, the fewest possible; the rounds measure how deep the cars
        depend on each other.
        """
        state = self.start()
        rounds = 0
        while any(p is not None for p in state):
            leaving = {i for i, _, nxt, _ in self.moves_mask(state) if nxt[i] is None}
            if not leaving:
                return None
            state = tuple(None if i in leaving else p for i, p in enumerate(state))
            rounds += 1
        return rounds

    def free_at_start(self):
        """How many cars can leave with one flick from the start."""
        return len({i for i, _, nxt, _ in self.moves_mask(self.start()) if nxt[i] is None})


def direction_name(car, step):
    if car.axis == "Z":
        return "up" if step > 0 else "down"
    return "right" if step > 0 else "left"
