#!/usr/bin/env python3
"""Where the bytes of a wasm go: each function's body in a group by its name.

    tools/wasm_size.py build/web/game/unpark.wasm            # groups, raw and gzip
    tools/wasm_size.py WASM --top 40                         # and the largest functions
    tools/wasm_size.py WASM --group json                     # the largest functions of one group

The names come from the wasm's name section: link a copy with --profiling-funcs (the same code,
named). Each group's gzip is its bodies' bytes together at level 9, on their own, so the groups
do not add up to the whole file's gzip.
"""
import argparse
import re
import sys
import zlib

# First match wins: put the narrow patterns before the wide ones. A name is matched from its start
# (a template's return type may come first), so a function taking a std::string is not one of
# std::string's own.
GROUPS = [
    ('stb_image', r'^stbi|stbi__'),
    ('stb_image_write', r'stbiw|stbi_write'),
    ('stb_vorbis', r'vorbis|^(codebook|decode_|predict_point|draw_line|imdct|inverse_mdct|start_decoder|get8|getn|'
                   r'skip|set_file_offset|start_page|next_segment|get_bits|compute_|crc32|start_packet|'
                   r'maybe_start_packet|is_whole_packet_present|residue_decode|do_floor|vorbis_)'),
    ('stb_truetype', r'stbtt'),
    ('meshopt', r'meshopt'),
    ('json', r'^(\w+ )?nlohmann'),
    ('glm', r'^glm::'),
    ('std::function', r'^std::__2::__function'),
    ('printf', r'printf|^fmt_|^pop_arg|^out$|^pad$|^fmt_fp|^getint|^wctomb|^wcrtomb|frexp'),
    ('std::string', r'^(\w+ )?std::__2::(basic_string|char_traits|to_string|operator\+)'),
    ('containers', r'^(\w+ )?std::__2::(vector|__tree|map|set|unordered|__hash|deque|__split_buffer|list|__list|'
                   r'optional|variant|pair|tuple|array|span|__sort|__insertion|__floyd|__partial|__pop_heap|'
                   r'__sift|__stable|__inplace|__buffered|__merge|__rotate|__introsort|__partition|'
                   r'unique_ptr|shared_ptr|__shared|allocator|__compressed|__murmur|__hash_memory|'
                   r'__next_prime|default_delete|basic_string_view|__tuple)'),
    ('other std', r'^(\w+ )?std::|__cxa|__cxxabi|__gxx|^operator new|^operator delete'),
    ('malloc', r'malloc|^free$|calloc|realloc|emmalloc|sbrk|memalign'),
    ('libc', r'^(mem|str|__str|__mem|_?_?ato|strto|qsort|__qsort|sqrt|sin|cos|tan|pow|exp|log|floor|ceil|'
             r'fmod|round|__rem_pio2|__sin|__cos|__tan|scalbn|atan|asin|acos|hypot|cbrt|trunc|copysign|'
             r'__fpclassify|__towrite|__toread|__stdio|__lockfile|fwrite|fputs|puts|fflush|__overflow|'
             r'__fwritex|isdigit|isspace|tolower|toupper|abs|labs|llabs|__lctrans|__errno|getenv|'
             r'clock|time|emscripten_|__syscall|__wasi|_emscripten|stackAlloc|stackSave|stackRestore|'
             r'__wasm_call_ctors|dynCall|__ashl|__ashr|__lshr|__mul|__div|__udiv|__trunc|__extend|__fix|'
             r'__float|__lt|__gt|__eq|__ne|__ge|__le|__unord|__add|__sub|__mod|__umod|__c?tz|__clz|__pop)'),
    ('engine', r'^(\w+ )?engine::'),
]


def leb(data, at):
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def read_wasm(path):
    data = open(path, 'rb').read()
    if data[:4] != b'\0asm':
        sys.exit(f'{path}: not a wasm file')
    at = 8
    imported_functions = 0
    bodies = []
    names = {}
    sections = {}
    while at < len(data):
        kind = data[at]
        size, at = leb(data, at + 1)
        start, end = at, at + size
        if kind == 0:
            name_length, p = leb(data, start)
            name = data[p:p + name_length].decode()
            sections[name] = sections.get(name, 0) + size
            if name == 'name':
                p += name_length
                while p < end:
                    sub = data[p]
                    sub_size, p = leb(data, p + 1)
                    if sub == 1:
                        q = p
                        count, q = leb(data, q)
                        for _ in range(count):
                            index, q = leb(data, q)
                            length, q = leb(data, q)
                            names[index] = data[q:q + length].decode(errors='replace')
                            q += length
                    p += sub_size
        else:
            sections[kind] = size
            if kind == 2:  # imports: functions among them take the first indices
                count, p = leb(data, start)
                for _ in range(count):
                    for _ in range(2):
                        length, p = leb(data, p)
                        p += length
                    import_kind = data[p]
                    p += 1
                    if import_kind == 0:
                        _, p = leb(data, p)
                        imported_functions += 1
                    elif import_kind == 1:
                        p += 1
                        flags, p = leb(data, p)
                        _, p = leb(data, p)
                        if flags & 1:
                            _, p = leb(data, p)
                    elif import_kind == 2:
                        flags, p = leb(data, p)
                        _, p = leb(data, p)
                        if flags & 1:
                            _, p = leb(data, p)
                    elif import_kind == 3:
                        p += 2
            elif kind == 10:
                count, p = leb(data, start)
                for _ in range(count):
                    body_size, q = leb(data, p)
                    bodies.append(data[p:q + body_size])
                    p = q + body_size
        at = end
    functions = [(names.get(imported_functions + i, f'function {imported_functions + i}'), body)
                 for i, body in enumerate(bodies)]
    return data, functions, sections


def group_of(name, compiled):
    for label, pattern in compiled:
        if pattern.search(name):
            return label
    return 'unnamed' if name.startswith('function ') else 'other (the game, main)'


def gz(blob):
    return len(zlib.compress(blob, 9))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('wasm')
    parser.add_argument('--top', type=int, default=0, help='list the N largest functions')
    parser.add_argument('--group', help='list the largest functions of this group')
    args = parser.parse_args()
    data, functions, sections = read_wasm(args.wasm)
    compiled = [(label, re.compile(pattern)) for label, pattern in GROUPS]
    grouped = {}
    for name, body in functions:
        grouped.setdefault(group_of(name, compiled), []).append((name, body))
    print(f'{args.wasm}: {len(data):,} bytes, gzip {gz(data):,}; {len(functions)} functions')
    code = sum(len(b) for _, b in functions)
    data_section = sections.get(11, 0)
    print(f'code {code:,} (gzip {gz(b"".join(b for _, b in functions)):,}), data section {data_section:,}')
    print(f'{"group":<24} {"functions":>9} {"raw":>9} {"gzip":>8}')
    rows = sorted(grouped.items(), key=lambda item: -sum(len(b) for _, b in item[1]))
    for label, members in rows:
        raw = sum(len(b) for _, b in members)
        print(f'{label:<24} {len(members):>9} {raw:>9,} {gz(b"".join(b for _, b in members)):>8,}')
    chosen = grouped.get(args.group, []) if args.group else functions
    count = args.top or (30 if args.group else 0)
    for name, body in sorted(chosen, key=lambda f: -len(f[1]))[:count]:
        print(f'{len(body):>8,}  {name[:150]}')


if __name__ == '__main__':
    main()
