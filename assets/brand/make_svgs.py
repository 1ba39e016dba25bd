# Writes the brand SVGs from shared parts. The SVGs are the sources the build draws; run this
# by hand (python3 make_svgs.py) after changing a part, and commit the SVGs it writes.
import os
out = os.path.dirname(os.path.abspath(__file__))
os.makedirs(out, exist_ok=True)
TEAL, TEAL_LIGHT, TEAL_DARK, WING = "#2E9C8A", "#3DB3A0", "#237A6C", "#1F6E61"
CREAM, AMBER, AMBER_DARK, INK, MINT = "#FBF8F2", "#F2A33A", "#D9862A", "#1F4D41", "#7FC8B2"

BODY = ("M210 92 C250 92 292 78 326 44 C348 84 366 122 372 162 "
        "C394 232 394 330 368 392 C338 456 280 482 210 482 "
        "C140 482 82 456 52 392 C26 330 26 232 48 162 "
        "C54 122 72 84 94 44 C128 78 170 92 210 92 Z")
HEAD = ("M210 92 C250 92 292 78 326 44 C348 84 366 122 372 162 "
        "C392 226 382 300 340 336 C302 368 258 376 210 376 "
        "C162 376 118 368 80 336 C38 300 28 226 48 162 "
        "C54 122 72 84 94 44 C128 78 170 92 210 92 Z")

def defs(shape):
    return f'''<defs>
  <clipPath id="shape"><path d="{shape}"/></clipPath>
</defs>'''

def shaded(shape):
    # Flat base colour, a lighter lit area up-left, leaving a soft shade down-right.
    return f'''<path d="{shape}" fill="{TEAL_DARK}"/>
<g clip-path="url(#shape)">
  <ellipse cx="188" cy="236" rx="196" ry="236" fill="{TEAL}"/>
  <ellipse cx="150" cy="150" rx="92" ry="70" fill="{TEAL_LIGHT}" opacity="0.55"/>
</g>
<path d="{shape}" fill="none" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'''

TUFTS = f'''<path d="M94 44 C104 70 118 84 132 92 C116 92 100 86 88 76 C90 64 92 54 94 44 Z" fill="{WING}"/>
<path d="M326 44 C316 70 302 84 288 92 C304 92 320 86 332 76 C330 64 328 54 326 44 Z" fill="{WING}"/>'''

FACE = f'''<g>
  <circle cx="148" cy="206" r="76" fill="{CREAM}"/>
  <circle cx="272" cy="206" r="76" fill="{CREAM}"/>
  <circle cx="152" cy="208" r="46" fill="{INK}"/>
  <circle cx="268" cy="208" r="46" fill="{INK}"/>
  <circle cx="136" cy="190" r="16" fill="#FFFFFF"/>
  <circle cx="252" cy="190" r="16" fill="#FFFFFF"/>
  <circle cx="166" cy="228" r="7" fill="#FFFFFF" opacity="0.9"/>
  <circle cx="282" cy="228" r="7" fill="#FFFFFF" opacity="0.9"/>
  <ellipse cx="106" cy="256" rx="17" ry="10" fill="#F4A08A" opacity="0.5"/>
  <ellipse cx="314" cy="256" rx="17" ry="10" fill="#F4A08A" opacity="0.5"/>
  <path d="M188 254 C200 246 220 246 232 254 C228 270 218 282 210 288 C202 282 192 270 188 254 Z"
        fill="{AMBER}" stroke="{AMBER_DARK}" stroke-width="3" stroke-linejoin="round"/>
  <path d="M196 256 C204 252 214 252 222 255" fill="none" stroke="#FFFFFF" stroke-width="3"
        stroke-linecap="round" opacity="0.6"/>
</g>'''

BELLY = f'''<g clip-path="url(#shape)">
  <ellipse cx="210" cy="392" rx="118" ry="106" fill="{CREAM}"/>
  <g fill="none" stroke="#E4DCCB" stroke-width="5" stroke-linecap="round">
    <path d="M168 356 q12 12 24 0"/><path d="M228 356 q12 12 24 0"/>
    <path d="M138 396 q12 12 24 0"/><path d="M198 396 q12 12 24 0"/><path d="M258 396 q12 12 24 0"/>
    <path d="M168 436 q12 12 24 0"/><path d="M228 436 q12 12 24 0"/>
  </g>
</g>'''

WINGS = f'''<path d="M58 300 C30 330 30 384 56 414 C78 396 92 360 88 316 C82 302 70 296 58 300 Z"
      fill="{WING}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>
<path d="M362 300 C390 330 390 384 364 414 C342 396 328 360 332 316 C338 302 350 296 362 300 Z"
      fill="{WING}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'''

FEET = f'''<g fill="{AMBER}" stroke="{AMBER_DARK}" stroke-width="4" stroke-linejoin="round">
  <path d="M148 470 C148 494 156 504 165 504 C169 496 173 496 177 504 C186 504 194 494 196 470 Z"/>
  <path d="M224 470 C226 494 234 504 243 504 C247 496 251 496 255 504 C264 504 272 494 272 470 Z"/>
</g>'''

SHADOW = f'<ellipse cx="210" cy="503" rx="128" ry="8" fill="{INK}" opacity="0.14"/>'

def bird():
    return "\n".join([SHADOW, FEET, shaded(BODY), BELLY, TUFTS, FACE, WINGS])

def head():
    return "\n".join([shaded(HEAD), TUFTS, FACE])

def svg(view, body, w, h, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{view}">\n'
            f'{extra}{body}\n</svg>\n')

with open(f"{out}/vik-mascot.svg", "w") as f:
    f.write(svg("0 0 420 512", defs(BODY) + "\n" + bird(), 420, 512))
with open(f"{out}/vik-icon.svg", "w") as f:
    f.write(svg("16 22 388 388", defs(HEAD) + "\n" + head(), 388, 388))
PHONES = f'''<path d="M44 236 C40 100 110 20 210 20 C310 20 380 100 376 236" fill="none" stroke="{INK}"
      stroke-width="26" stroke-linecap="round"/>
<path d="M44 236 C40 100 110 20 210 20 C310 20 380 100 376 236" fill="none" stroke="{AMBER}"
      stroke-width="14" stroke-linecap="round"/>
<rect x="14" y="190" width="56" height="104" rx="26" fill="{AMBER}" stroke="{INK}" stroke-width="7"/>
<rect x="350" y="190" width="56" height="104" rx="26" fill="{AMBER}" stroke="{INK}" stroke-width="7"/>
<rect x="26" y="210" width="14" height="64" rx="7" fill="#FFFFFF" opacity="0.45"/>
<rect x="362" y="210" width="14" height="64" rx="7" fill="#FFFFFF" opacity="0.45"/>'''
with open(f"{out}/vik-listen.svg", "w") as f:
    f.write(svg("2 2 416 416", defs(HEAD) + "\n" + head() + "\n" + PHONES, 416, 416))
tile = f'<rect x="0" y="0" width="512" height="512" rx="112" fill="{MINT}"/>\n'
with open(f"{out}/app-icon.svg", "w") as f:
    f.write(svg("0 0 512 512", defs(BODY) + "\n" + tile +
                '<g transform="translate(256 262) scale(0.82) translate(-210 -262)">\n' + bird() + "\n</g>",
                512, 512))
