// Sentence completion: choose the word (or, for young children, the picture) that best
// completes a sentence. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"word","key":W,"values":[choice texts],"sentence":S}
//   W is the only choice that makes sense in the blank of S. Picture choices carry the object's
//   name as their text, so the rule reads the same for pictures. A sentence of two blanks has
//   pairs of words as choices ("dull … thrilling") and records them in "keys":[W1,W2].
#include "content_model/generators/sentence_completion.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/grade_pick.h"
#include "content_model/generators/objects.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>

namespace qv::gen {
namespace {

// One single-blank question: the sentence with its blank, the one right word, and the words that
// do not fit. The same type holds the picture questions in kSpoken and the written ones in
// kWritten and kInferred, and fromSentence reads all three the same way.
struct Sentence {
    // Only the first "___" is ever filled, so each text here has exactly one blank. In kSpoken the
    // text is read aloud, so it is not checked for signal words; in the written tables clueFor
    // searches it for a contrast or cause word.
    const char* text; // with "___" for the blank
    // In kSpoken this is a library object name such as "fork_and_knife"; fromSentence passes it
    // through spoken() and objectPicture(). In the written tables it is the choice text as it
    // stands and may be two words ("put out", "hundreds of").
    const char* answer;
    // Must hold at least one entry, since fromSentence copies from begin() + 1 and reads front().
    // Position matters: the front entry is kept apart from the shuffle and its text is the one
    // clueFor names. kSpoken entries have three, the written tables four.
    std::vector<const char*> wrong; // words (or library objects) that do not fit the blank
};

// Read to young children; the choices are pictures of library objects. Easy to hard.
const std::vector<Sentence> kSpoken{
    {"The bird sat in its ___ with the eggs.", "nest", {"bucket", "shoe", "bathtub"}},
    {"Sam brushed his teeth with a ___.", "toothbrush", {"fork_and_knife", "pencil", "key"}},
    {"Mia wore ___ on her hands to keep them warm.", "gloves", {"socks", "sunglasses", "crown"}},
    {"At night we can see the ___ in the dark sky.", "moon", {"sun", "rainbow", "kite"}},
    {"The ___ says quack and swims in the pond.", "duck", {"cow", "dog", "cat"}},
    {"We cut the paper with ___.", "scissors", {"spoon", "socks", "balloon"}},
    {"Dad opened the door with a ___.", "key", {"spoon", "banana", "crayon"}},
    {"The monkey ate a yellow ___.", "banana", {"carrot", "broccoli", "grapes"}},
    {"Ben kicked the ___ into the goal.", "soccer_ball", {"teddy_bear", "gift", "book"}},
    {"The ___ hopped over to eat a carrot.", "rabbit", {"fish", "snake", "cow"}},
    {"We read a ___ at bedtime.", "book", {"spoon", "shoe", "hammer"}},
    {"The baby chick came out of an ___.", "egg", {"apple", "cake", "shoe"}},
    {"The dog chewed on a ___.", "bone", {"cloud", "rainbow", "moon"}},
    {"Leo wrote his name with a ___.", "pencil", {"spoon", "banana", "key"}},
    {"We eat soup with a ___.", "spoon", {"scissors", "pencil", "hammer"}},
    {"The ___ buzzed from flower to flower.", "bee", {"snail", "worm", "fish"}},
    {"The ___ has a long trunk.", "elephant", {"giraffe", "lion", "zebra"}},
    {"We drink ___ that comes from cows.", "milk", {"honey", "egg", "bread"}},
    {"The cat drank a bowl of ___.", "milk", {"bread", "shoe", "rock"}},
    {"We hold an ___ over our heads when it rains.", "umbrella", {"kite", "pizza", "drum"}},
    {"The ___ says moo on the farm.", "cow", {"duck", "cat", "fish"}},
    {"Zoe rode her ___ down the street.", "bicycle", {"bed", "teapot", "cake"}},
    {"The ___ swam in the fish tank.", "fish", {"dog", "cow", "bird"}},
    {"Dad put on his ___ before he went out in the snow.", "boot", {"sandal", "crown", "swimsuit"}},
    {"The ___ ate the cheese in the kitchen.", "mouse", {"whale", "lion", "owl"}},
    {"The little boy hugged his soft ___.", "teddy_bear", {"hammer", "cactus", "rock"}},
    {"The ___ crawled slowly and carried its shell on its back.",
     "snail",
     {"eagle", "rabbit", "horse"}},
    {"Grandma baked a ___ for my birthday.", "birthday_cake", {"hammer", "socks", "car"}},
    {"The ___ hoots at night.", "owl", {"duck", "cow", "rooster"}},
    {"The ___ crows when the sun comes up.", "rooster", {"owl", "fish", "snail"}},
    {"We need a ___ to sweep the floor.", "broom", {"ladder", "spoon", "book"}},
    {"The ___ flew high above the clouds.", "airplane", {"tractor", "bus", "ship"}},
    {"The snowman wore a ___ around his neck.", "scarf", {"boot", "glasses", "socks"}},
    {"Wash your hands with ___ and water.", "soap", {"honey", "pencil", "crayon"}},
    {"The ___ gives us eggs.", "chicken", {"cow", "pig", "horse"}},
    {"The ___ has a very long neck and eats leaves from tall trees.",
     "giraffe",
     {"pig", "penguin", "frog"}},
    {"The ___ carried people across the sea.", "ship", {"bicycle", "tractor", "bus"}},
    {"We climbed the ___ to reach the roof.", "ladder", {"broom", "bucket", "spoon"}},
    {"Firefighters ride to a fire on a ___.", "fire_engine", {"ambulance", "tractor", "bicycle"}},
    {"The ___ spun a web to catch flies.", "spider", {"bee", "butterfly", "ladybug"}},
    {"The caterpillar turned into a beautiful ___.", "butterfly", {"bee", "ant", "spider"}},
    {"The ___ has black and white stripes.", "zebra", {"giraffe", "elephant", "lion"}},
    {"We put on a ___ to ride a bike safely.", "helmet", {"crown", "necktie", "ribbon"}},
    {"The farmer drove the ___ across the field.", "tractor", {"rocket", "sailboat", "airplane"}},
    {"Astronauts fly into space in a ___.", "rocket", {"bus", "tractor", "bicycle"}},
    {"We use a ___ to see in the dark.", "flashlight", {"magnet", "ruler", "broom"}},
    {"The king wore a golden ___ on his head.", "crown", {"socks", "boot", "scarf"}},
    {"Bees make sweet ___.", "honey", {"milk", "egg", "cheese"}},
    {"In winter, Mia slid down the snowy hill on a ___.", "sled", {"bicycle", "canoe", "bus"}},
    {"Max listened to music with his ___.", "headphones", {"glasses", "gloves", "socks"}},
    {"The carpenter hit the nail with a ___.", "hammer", {"saw", "broom", "spoon"}},
    {"Lily painted a picture with a ___.", "paintbrush", {"fork_and_knife", "spoon", "key"}},
    {"We pick ___ from the garden to make a salad.", "lettuce", {"cookie", "cake", "candy"}},
    {"A sick person rides to the hospital in an ___.",
     "ambulance",
     {"tractor", "sailboat", "rocket"}},
    {"The ___ lives where it is cold. It cannot fly, but it swims very well.",
     "penguin",
     {"parrot", "peacock", "eagle"}},
    {"The ___ carried its baby in a pouch.", "kangaroo", {"giraffe", "zebra", "monkey"}},
    {"Dad cut the wood with a ___.", "saw", {"hammer", "spoon", "paintbrush"}},
    {"We wear ___ to protect our eyes from the bright sun.",
     "sunglasses",
     {"headphones", "gloves", "scarf"}},
    {"The ___ changes from a tadpole as it grows.", "frog", {"fish", "snake", "turtle"}},
    {"A tall ___ grows from a tiny acorn.", "tree", {"cactus", "mushroom", "sunflower"}},
    {"After the rain, a colorful ___ appeared in the sky.",
     "rainbow",
     {"snowman", "moon", "tornado"}},
    {"In the cold winter we built a ___ in the yard.",
     "snowman",
     {"sunflower", "rainbow", "palm_tree"}},
    {"The ___ is the bright star that gives us daylight.", "sun", {"moon", "cloud", "snowflake"}},
    {"We measured the line with a ___.", "ruler", {"spoon", "thermometer", "hammer"}},
    {"Ann looked at the ___ to see what time it was.",
     "alarm_clock",
     {"thermometer", "map", "magnet"}},
    {"The doctor checked how hot I was with a ___.",
     "thermometer",
     {"alarm_clock", "magnet", "ruler"}},
    {"We sent the letter in an ___.", "envelope", {"bucket", "basket", "bowl"}},
    {"Mom carries the fruit home in a ___.", "basket", {"mailbox", "bathtub", "chair"}},
    {"We cook pancakes in a ___.", "frying_pan", {"basket", "teapot", "backpack"}},
    {"Grandma poured hot tea from the ___.", "teapot", {"frying_pan", "basket", "shoe"}},
    {"We roll the ___ to see how many spaces to move in the game.",
     "dice",
     {"kite", "spoon", "socks"}},
    {"Grandma sewed on a button with a ___ and thread.",
     "needle",
     {"fork_and_knife", "broom", "key"}},
    {"The ___ ate leaves and later turned into a butterfly.",
     "caterpillar",
     {"ant", "worm", "ladybug"}},
    {"The baby drank her milk from a ___.", "baby_bottle", {"teapot", "bucket", "boot"}},
    {"Mia paddled the ___ across the quiet lake.", "canoe", {"bus", "tractor", "airplane"}},
    {"We blew up a big red ___ for the party.", "balloon", {"kite", "hammer", "lock"}},
    {"Dad poured the cereal and milk into a ___.", "bowl", {"shoe", "helmet", "backpack"}},
    {"We ate hot buttery ___ at the movies.", "popcorn", {"soap", "socks", "battery"}},
    {"The ___ hangs upside down in a cave and flies at night.", "bat", {"cow", "duck", "horse"}},
    {"The ___ has black and white fur and eats bamboo.", "panda", {"tiger", "fox", "squirrel"}},
    {"The ___ hides nuts in a tree for the winter.", "squirrel", {"fish", "shark", "crab"}},
    {"The police officer drove the ___ with its siren on.",
     "police_car",
     {"sailboat", "tractor", "skateboard"}},
    {"Zoe put on her ___ to splash in the pool.", "swimsuit", {"coat", "scarf", "boot"}},
    {"Ben locked his bike with a ___.", "lock", {"spoon", "banana", "crown"}},
    {"The sand ran down through the ___ to show how much time was left.",
     "hourglass",
     {"teapot", "bowl", "bucket"}},
    {"Put a new ___ in the flashlight so it will shine again.",
     "battery",
     {"banana", "ribbon", "pencil"}},
    {"The ___ is a sour yellow fruit.", "lemon", {"banana", "strawberry", "cherries"}},
    {"The ___ has a hard shell and big claws and lives in the sea.",
     "lobster",
     {"octopus", "dolphin", "shark"}},
    {"We rolled down the sidewalk on a ___ with four small wheels.",
     "skateboard",
     {"canoe", "sled", "parachute"}},
    {"The dancer tied the ribbons of her ___ before she danced.",
     "ballet_shoes",
     {"boot", "flip_flop", "sneaker"}},
    {"The ___ opens its colorful tail feathers like a fan.", "peacock", {"penguin", "owl", "duck"}},
    {"The ___ swings from tree to tree in the jungle.", "monkey", {"pig", "sheep", "turtle"}},
    {"Dad chopped the wood with an ___.", "axe", {"apple", "egg", "umbrella"}},
    {"The ___ is a big bird that says gobble.", "turkey", {"swan", "parrot", "eagle"}},
    {"We wear ___ over our eyes to see under the water.", "goggles", {"gloves", "socks", "crown"}},
    {"Grandpa reads the ___ every morning to learn the news.",
     "newspaper",
     {"map", "calendar", "envelope"}},
    {"We planted a seed, and it grew into a tall ___.", "sunflower", {"balloon", "kite", "robot"}},
    {"When the lights went out, Mom lit a ___.", "candle", {"snowflake", "sponge", "magnet"}},
    {"A ___ pulls metal paperclips toward it.", "magnet", {"sponge", "candle", "balloon"}},
    {"Water soaks into a ___.", "sponge", {"magnet", "hammer", "key"}},
    {"The ___ is the biggest animal in the ocean.", "whale", {"crab", "shrimp", "octopus"}},
    {"The ___ has eight long arms.", "octopus", {"shark", "dolphin", "whale"}},
    {"A ___ has a hard shell and pinches with its claws.", "crab", {"dolphin", "snail", "penguin"}},
    {"The team won a shiny gold ___.", "trophy", {"bucket", "socks", "frying_pan"}},
    {"We looked at a tiny ant through a ___.",
     "magnifying_glass",
     {"telescope", "sunglasses", "bucket"}},
    {"We looked at the faraway stars through a ___.",
     "telescope",
     {"microscope", "ruler", "bucket"}},
    {"The sailor used a ___ to find which way was north.",
     "compass",
     {"thermometer", "ruler", "alarm_clock"}},
    {"The baker took the hot bread out of the oven and put it on a ___.",
     "plate",
     {"umbrella", "sled", "kite"}},
    {"Grandpa can read the small words better when he wears his ___.",
     "glasses",
     {"headphones", "gloves", "sandal"}},
    {"The ___ slept all winter long in a cave.", "bear", {"fish", "bee", "parrot"}},
    {"The ___ can walk for days in the hot desert without drinking water.",
     "camel",
     {"penguin", "dolphin", "squirrel"}},
    {"The squirrel hid a ___ in the tree for the winter.",
     "chestnut",
     {"hamburger", "pizza", "cake"}},
    {"We hang the wet clothes outside, and the warm ___ dries them.",
     "sun",
     {"moon", "snow_cloud", "snowflake"}},
    {"A ___ blows around and around and can lift a roof off a house.",
     "tornado",
     {"rainbow", "snowflake", "sun"}},
    {"The pilot landed the ___ on the roof of the hospital.",
     "helicopter",
     {"ship", "tractor", "bicycle"}},
    {"The ___ has a shell on its back and hides inside when it is scared.",
     "turtle",
     {"rabbit", "parrot", "zebra"}},
    {"The fisherman sat by the lake with his ___ and waited for a bite.",
     "fishing_pole",
     {"broom", "umbrella", "ladder"}},
    {"The nurse wrapped a bandage on the hurt ___.", "hand", {"rock", "cloud", "star"}},
    {"The bee drank sweet nectar from the ___.", "sunflower", {"rock", "shoe", "hammer"}},
    {"The ___ makes its home in a dam it builds on the river.",
     "beaver",
     {"eagle", "camel", "koala"}},
    {"The ___ gives us wool to make warm sweaters.", "sheep", {"pig", "cow", "horse"}},
    {"The knight lived in a big stone ___.", "castle", {"tent", "hut", "nest"}},
    {"When Mia could not sleep, she counted ___ jumping over a fence.",
     "sheep",
     {"fish", "snail", "whale"}},
    {"The scientist looked at tiny germs through a ___.",
     "microscope",
     {"telescope", "compass", "ladder"}},
};

// For readers, easy to hard: one blank, for the lower difficulties of each family. Each wrong
// word fits the grammar of the blank but not its meaning; the first is the most tempting (often
// the opposite of what the clue asks).
const std::vector<Sentence> kWritten{
    {"The soup was too ___ to eat, so Mia let it cool.",
     "hot",
     {"quiet", "green", "empty", "soft"}},
    {"We carry our books to school in a ___.", "backpack", {"bathtub", "ladder", "pillow", "kite"}},
    {"At night we can see the moon and the ___ in the sky.",
     "stars",
     {"fish", "chairs", "roots", "shoes"}},
    {"Leo was ___ after the long race, so he sat down to rest.",
     "tired",
     {"taller", "wooden", "invisible", "frozen"}},
    {"A ___ has eight legs and spins a web.", "spider", {"rabbit", "robin", "snail", "horse"}},
    {"The ___ roared loudly and shook its mane.",
     "lion",
     {"mouse", "goldfish", "butterfly", "owl"}},
    {"Ice melts when it gets ___.", "warm", {"dark", "loud", "sticky", "square"}},
    {"The baby bird stayed in its ___ until it could fly.",
     "nest",
     {"pocket", "wagon", "drawer", "bucket"}},
    {"Ava watered the plants because the soil was ___.",
     "dry",
     {"purple", "noisy", "sleepy", "round"}},
    {"You should wash your hands with soap and ___.", "water", {"sand", "paint", "honey", "glue"}},
    {"The baby ___ because she was hungry.", "cried", {"laughed", "sang", "slept", "danced"}},
    {"We wear a raincoat to stay ___ in the rain.", "dry", {"wet", "hungry", "tall", "late"}},
    {"The sun ___ in the morning and sets in the evening.",
     "rises",
     {"sinks", "melts", "sleeps", "falls"}},
    {"A ___ is a baby dog.", "puppy", {"kitten", "calf", "chick", "lamb"}},
    {"The glass was empty, so Ben ___ it with juice.",
     "filled",
     {"emptied", "broke", "washed", "dropped"}},
    {"Owls sleep during the day and hunt at ___.",
     "night",
     {"noon", "midday", "lunchtime", "breakfast"}},
    {"The ice cream ___ in the hot sun.", "melted", {"froze", "hardened", "cooled", "stiffened"}},
    {"Ben was ___ because he lost his favorite toy.", "sad", {"glad", "excited", "proud", "lucky"}},
    {"We open our ___ to stay dry when it rains.",
     "umbrella",
     {"window", "backpack", "lunchbox", "door"}},
    {"A ___ tells us what time it is.", "clock", {"calendar", "compass", "ruler", "thermometer"}},
    {"The farmer grows corn in his ___.", "field", {"barn", "garage", "shed", "cellar"}},
    {"The kitten was so ___ that it explored every corner of the new house.",
     "curious",
     {"sleepy", "frightened", "lazy", "sick"}},
    {"The library is a place where you can ___ books.",
     "borrow",
     {"sell", "print", "bind", "publish"}},
    {"Sam wore a coat and mittens because it was ___ outside.",
     "freezing",
     {"warm", "mild", "pleasant", "humid"}},
    {"The fire alarm rang, so everyone left the ___ quickly.",
     "building",
     {"playground", "parking lot", "garden", "field"}},
    {"The farmer used a ___ to carry the apples to the barn.",
     "basket",
     {"thimble", "envelope", "teacup", "wallet"}},
    {"A turtle moves very ___, one small step at a time.",
     "slowly",
     {"quickly", "swiftly", "rapidly", "loudly"}},
    {"The puppy was so ___ that it chewed every shoe in the house.",
     "playful",
     {"sleepy", "calm", "gentle", "polite"}},
    {"Nina used a ruler to ___ the line on her paper.",
     "measure",
     {"erase", "color", "fold", "smudge"}},
    {"Dad turned on the lamp because the room was ___.",
     "dark",
     {"quiet", "empty", "tidy", "crowded"}},
    {"The glass broke into many pieces because it was ___.",
     "fragile",
     {"sturdy", "thick", "solid", "shiny"}},
    {"Our class planted a seed and watched it ___ into a tall sunflower.",
     "grow",
     {"shrink", "wilt", "fade", "sink"}},
    {"The juice spilled, so Ben used a ___ to wipe the table.",
     "towel",
     {"plate", "spoon", "straw", "cup"}},
    {"Grandma keeps milk cold in the ___.",
     "refrigerator",
     {"oven", "cupboard", "pantry", "microwave"}},
    {"The crowd ___ when the team scored the winning goal.",
     "cheered",
     {"groaned", "sighed", "whispered", "booed"}},
    {"Zoe could not ___ the jar, so she asked for help opening it.",
     "open",
     {"close", "fill", "lift", "shake"}},
    {"The river was too ___ to cross, so we walked to the bridge.",
     "deep",
     {"shallow", "narrow", "calm", "still"}},
    {"It is ___ to look both ways before you cross the street.",
     "wise",
     {"foolish", "silly", "rude", "useless"}},
    {"After the storm, a bright ___ appeared in the sky.",
     "rainbow",
     {"puddle", "shadow", "thunder", "drizzle"}},
    {"The ___ of the story was a brave knight who saved the town.",
     "hero",
     {"villain", "setting", "ending", "title"}},
    {"Omar felt ___ when he could not find his lost dog.",
     "worried",
     {"delighted", "relieved", "calm", "proud"}},
    {"The old bridge was not ___ enough to hold the heavy truck.",
     "strong",
     {"weak", "flimsy", "fragile", "shaky"}},
    {"A compass helps hikers find which ___ to go.",
     "direction",
     {"distance", "speed", "weather", "height"}},
    {"The artist mixed blue and yellow paint to make ___.",
     "green",
     {"purple", "orange", "pink", "black"}},
    {"Lily practiced the piano every day, so her playing ___.",
     "improved",
     {"worsened", "weakened", "slowed", "faded"}},
    {"The desert gets very little ___, so only a few plants grow there.",
     "rain",
     {"sand", "dust", "wind", "thunder"}},
    {"The museum guide asked us to speak ___ so we would not disturb others.",
     "softly",
     {"loudly", "angrily", "proudly", "quickly"}},
    {"The firefighters ___ the fire before it spread to other houses.",
     "put out",
     {"lit", "started", "fed", "fanned"}},
    {"A ___ is a very young child who cannot walk yet.",
     "baby",
     {"toddler", "teenager", "grandparent", "student"}},
    {"The scientist looked at the tiny cells through a ___.",
     "microscope",
     {"telescope", "mirror", "window", "periscope"}},
    {"The ___ light turned red, so all the cars stopped.",
     "traffic",
     {"street", "flash", "candle", "porch"}},
    {"The squirrel hid its acorns so it would have food in the ___.",
     "winter",
     {"summer", "spring", "morning", "garden"}},
    {"Ruby read the instructions ___ before she began building the model.",
     "carefully",
     {"carelessly", "angrily", "noisily", "hungrily"}},
    {"The boat began to ___ when water poured in through a hole.",
     "sink",
     {"float", "sail", "rise", "glide"}},
    {"The hikers reached the ___ of the mountain and looked at the view.",
     "summit",
     {"bottom", "cave", "tunnel", "valley"}},
    {"Eli's answer was ___, so the teacher marked it right.",
     "correct",
     {"wrong", "incorrect", "messy", "careless"}},
    {"To keep the secret, Nina did not ___ it to anyone.",
     "reveal",
     {"hide", "forget", "keep", "guard"}},
    {"The bakery smelled ___ when the bread came out of the oven.",
     "delicious",
     {"terrible", "awful", "sour", "rotten"}},
    {"The marathon runner was ___ after crossing the finish line.",
     "exhausted",
     {"energetic", "rested", "refreshed", "lively"}},
    {"The two friends ___ about which game to play, but they soon agreed.",
     "argued",
     {"agreed", "laughed", "joked", "sang"}},
    {"The ___ sun dried the wet towels in an hour.",
     "blazing",
     {"gloomy", "pale", "weak", "faint"}},
    {"The map showed that the town was ___ between two rivers.",
     "located",
     {"moved", "traveled", "drawn", "borrowed"}},
    {"The librarian asked everyone to ___ their voices in the reading room.",
     "lower",
     {"raise", "lift", "strain", "boost"}},
    {"Sam was ___ of the large dog until he learned that it was friendly.",
     "afraid",
     {"fond", "proud", "jealous", "glad"}},
    {"The recipe said to ___ the eggs and sugar together in a bowl.",
     "mix",
     {"freeze", "slice", "peel", "boil"}},
    {"A good leader ___ to what others say before making a choice.",
     "listens",
     {"shouts", "yells", "objects", "complains"}},
    {"After the long winter, the bare trees began to ___ new leaves.",
     "sprout",
     {"shed", "drop", "lose", "rake"}},
    {"The tiny seed would ___ into a huge tree after many years.",
     "develop",
     {"shrink", "wither", "vanish", "freeze"}},
    {"The team was ___ after losing the final game by one point.",
     "disappointed",
     {"victorious", "relieved", "delighted", "amused"}},
    {"The detective found an important ___ under the window.",
     "clue",
     {"mystery", "witness", "reward", "secret"}},
    {"The baby bird was too ___ to fly, so it stayed in the nest.",
     "young",
     {"old", "strong", "big", "grown"}},
    {"The volcano ___ and sent hot lava down the mountain.",
     "erupted",
     {"cooled", "froze", "slept", "settled"}},
    {"The old castle was built ___ years ago, long before cars were invented.",
     "hundreds of",
     {"a few", "ten", "twenty", "fifty"}},
    {"The campers ___ their tents and crawled inside before it got dark.",
     "pitched",
     {"packed", "folded", "rolled up", "forgot"}},
    {"The hungry puppy ___ its food in just a few seconds.",
     "gobbled",
     {"nibbled", "tasted", "sniffed", "ignored"}},
    {"She was ___ to see that her tiny plant had grown a flower.",
     "amazed",
     {"bored", "furious", "ashamed", "exhausted"}},
    {"The lazy cat ___ in the sun all afternoon.",
     "lounged",
     {"sprinted", "raced", "hunted", "pounced"}},
    {"The path was so ___ that we had to walk in a single line.",
     "narrow",
     {"wide", "broad", "open", "spacious"}},
    {"Leo ___ the answer because he had no time to work it out.",
     "guessed",
     {"calculated", "proved", "checked", "explained"}},
    {"The students were ___ when the fire drill interrupted the quiz.",
     "startled",
     {"bored", "calm", "relaxed", "pleased"}},
    {"The ancient ___ showed pictures carved by people long ago.",
     "ruins",
     {"skyscraper", "airport", "highway", "mall"}},
    {"The coach ___ the players for working hard during practice.",
     "praised",
     {"scolded", "ignored", "punished", "forgot"}},
    {"The kitten ___ under the bed when the thunder boomed.",
     "hid",
     {"played", "purred", "stretched", "rolled"}},
    {"A ___ person always tells the truth.",
     "honest",
     {"dishonest", "polite", "friendly", "brave"}},
    {"The heavy rain caused the river to ___ its banks.",
     "overflow",
     {"dry up", "shrink", "drain", "sink"}},
    {"The old map was so ___ that we could barely read the names of the towns.",
     "faded",
     {"colorful", "new", "huge", "clear"}},
    {"Lena ___ the heavy box across the floor because she could not lift it.",
     "dragged",
     {"carried", "lifted", "tossed", "threw"}},
    {"The two friends had a ___ about whose turn it was, but they soon made up.",
     "disagreement",
     {"conversation", "meeting", "game", "chat"}},
    {"The bakery's bread was so ___ that people lined up every morning to buy it.",
     "popular",
     {"stale", "unknown", "expensive", "burnt"}},
    {"The river ___ after a week of heavy rain and covered the road.",
     "flooded",
     {"drained", "shrank", "dried", "evaporated"}},
    {"The bread was ___ because it had been left out for a week.",
     "stale",
     {"fresh", "warm", "soft", "tasty"}},
    {"The new student felt ___ on the first day because she did not know anyone.",
     "nervous",
     {"confident", "relaxed", "proud", "bored"}},
    {"The crowd grew ___ as the final seconds of the close game ticked away.",
     "tense",
     {"sleepy", "bored", "calm", "empty"}},
    {"Grandpa could not make out the tiny print without his ___.",
     "glasses",
     {"gloves", "cane", "slippers", "watch"}},
    {"The ___ child shared every toy with her little brother.",
     "generous",
     {"selfish", "greedy", "stingy", "bossy"}},
    {"The scientist wrote down every ___ she made during the experiment.",
     "observation",
     {"guess", "mistake", "promise", "wish"}},
    {"After the storm, the beach was ___ with seaweed and shells.",
     "littered",
     {"empty", "bare", "clean", "cleared"}},
    {"The fox was too ___ to be caught by the farmer's simple trap.",
     "clever",
     {"slow", "sleepy", "foolish", "tame"}},
    {"The ice on the pond was too ___ to walk on safely.",
     "thin",
     {"thick", "solid", "hard", "strong"}},
    {"Nina ___ her lunch with a friend who had forgotten his, so they both had enough to eat.",
     "shared",
     {"kept", "hid", "ate", "hoarded"}},
    {"The ___ of the mountain was so high that it was hidden in the clouds.",
     "peak",
     {"base", "tunnel", "valley", "cave"}},
    {"The heavy rain made the soccer field too ___ to play on.",
     "muddy",
     {"dusty", "dry", "sunny", "bumpy"}},
    {"A compass helps travelers find which ___ they are going.",
     "direction",
     {"distance", "speed", "time", "height"}},
    {"Dad ___ the broken vase with glue, and now you can hardly see the cracks.",
     "mended",
     {"smashed", "painted", "dropped", "filled"}},
    {"The movie was so ___ that we laughed from beginning to end.",
     "hilarious",
     {"boring", "sad", "frightening", "long"}},
    {"Our teacher ___ the class for working so quietly during the test.",
     "praised",
     {"scolded", "ignored", "punished", "forgot"}},
    {"Water turns into ___ when it is heated until it boils.",
     "steam",
     {"ice", "snow", "frost", "dew"}},
    {"Over many years, the tiny acorn grew into a ___ oak tree.",
     "towering",
     {"tiny", "young", "little", "wilted"}},
    {"The librarian asked us to be ___ so that others could read in peace.",
     "considerate",
     {"rude", "noisy", "careless", "rowdy"}},
    {"The spider waited ___ in its web for an insect to fly by.",
     "patiently",
     {"noisily", "angrily", "quickly", "rudely"}},
    {"Sam was ___ of his drawing, so he hung it on the refrigerator.",
     "proud",
     {"ashamed", "afraid", "tired", "jealous"}},
    {"The forecast said the storm would ___ by the afternoon, and the sky did clear up.",
     "pass",
     {"grow", "begin", "return", "worsen"}},
    {"Lena ___ the spelling in the dictionary because she wanted to be sure.",
     "checked",
     {"guessed", "forgot", "hid", "erased"}},
    {"Because the glass was ___, we could see the fish swimming inside the tank.",
     "clear",
     {"cloudy", "broken", "painted", "dusty"}},
    {"Her speech was so ___ that many people in the audience had tears in their eyes.",
     "moving",
     {"dull", "short", "silly", "quiet"}},
    {"The dentist told Omar to brush more often to ___ cavities.",
     "prevent",
     {"cause", "fill", "find", "count"}},
    {"The astronaut ___ through the window at the Earth far below.",
     "gazed",
     {"slept", "shouted", "listened", "whispered"}},
    {"The explorers ___ the dark cave with flashlights.",
     "explored",
     {"avoided", "ignored", "left", "sealed"}},
    {"The medicine made the sick child feel much ___.",
     "better",
     {"worse", "sicker", "weaker", "hungrier"}},
    {"He was so ___ that he never gave up, even when the puzzle was hard.",
     "determined",
     {"lazy", "timid", "bored", "careless"}},
    {"The audience ___ loudly at the end of the wonderful show.",
     "applauded",
     {"yawned", "complained", "booed", "frowned"}},
    {"The town ___ a new library because the old one was too small.",
     "constructed",
     {"demolished", "closed", "sold", "visited"}},
    {"The drought ___ the crops, and many plants dried up.",
     "damaged",
     {"watered", "helped", "planted", "improved"}},
    {"Her ___ handwriting was hard to read.", "messy", {"neat", "careful", "elegant", "clear"}},
    {"The museum displayed a ___ dinosaur skeleton that was millions of years old.",
     "fossilized",
     {"newborn", "plastic", "modern", "living"}},
    {"His ___ remark hurt his friend's feelings.",
     "rude",
     {"kind", "gentle", "polite", "thoughtful"}},
    {"The scientist tried the experiment many times to ___ her idea.",
     "test",
     {"forget", "hide", "erase", "abandon"}},
    {"The ___ student asked many questions because she wanted to learn everything.",
     "curious",
     {"bored", "sleepy", "silent", "absent"}},
    {"The bridge was closed while workers ___ the broken railing.",
     "repaired",
     {"ignored", "admired", "broke", "forgot"}},
    {"The ___ crowd pushed toward the stage to see the singer.",
     "eager",
     {"reluctant", "absent", "sleeping", "bored"}},
    {"Clouds ___ the sun, and the afternoon became cool and gray.",
     "concealed",
     {"revealed", "heated", "brightened", "warmed"}},
    {"A ___ diet includes fruits, vegetables and grains.",
     "balanced",
     {"sugary", "frozen", "spicy", "fried"}},
    {"The mayor gave a speech to ___ the opening of the new park.",
     "celebrate",
     {"cancel", "delay", "postpone", "prevent"}},
    {"The athlete's hard training ___ in a gold medal.",
     "resulted",
     {"started", "began", "failed", "stopped"}},
    {"The thick fog made it nearly impossible to ___ the road ahead.",
     "see",
     {"hear", "taste", "smell", "touch"}},
    {"The ___ traveler had visited more than forty countries.",
     "experienced",
     {"inexperienced", "stationary", "homesick", "lost"}},
    {"The candidates ___ their ideas during the debate.",
     "presented",
     {"concealed", "hid", "withdrew", "forgot"}},
    {"The ___ of the ocean is home to strange glowing fish.",
     "depths",
     {"surface", "shore", "beach", "harbor"}},
    {"The inventor's ___ design used less energy than any other machine.",
     "efficient",
     {"wasteful", "broken", "clumsy", "ancient"}},
    {"The community ___ together to clean up the park after the storm.",
     "united",
     {"divided", "argued", "scattered", "split"}},
    {"The ___ painting was worth millions of dollars.",
     "priceless",
     {"worthless", "cheap", "ordinary", "blank"}},
    {"Her explanation was so ___ that everyone understood it at once.",
     "clear",
     {"confusing", "vague", "mumbled", "secret"}},
    {"The long drought made fresh water ___ in the village.",
     "scarce",
     {"plentiful", "abundant", "free", "cold"}},
    {"The two countries signed a ___ to end the war.",
     "treaty",
     {"letter", "petition", "poster", "receipt"}},
    {"The professor's lecture was so ___ that several students fell asleep.",
     "tedious",
     {"thrilling", "fascinating", "lively", "brief"}},
    {"The witness's account was ___; she contradicted herself several times.",
     "inconsistent",
     {"reliable", "coherent", "precise", "convincing"}},
    {"The author's argument was so ___ that even her critics were persuaded.",
     "compelling",
     {"flimsy", "weak", "confusing", "dull"}},
    {"The ancient manuscript was so ___ that the museum let no one touch it without gloves.",
     "delicate",
     {"durable", "sturdy", "modern", "common"}},
    {"The drought was so ___ that the reservoir shrank to a muddy puddle.",
     "prolonged",
     {"brief", "mild", "welcome", "sudden"}},
    {"The scientist was ___ about the results, insisting that more tests were needed.",
     "skeptical",
     {"certain", "convinced", "confident", "thrilled"}},
    {"The mountain village was so ___ that supplies arrived only once a month.",
     "remote",
     {"crowded", "accessible", "nearby", "central"}},
    {"The new evidence ___ the detective's theory, proving that she had been right all along.",
     "confirmed",
     {"disproved", "contradicted", "weakened", "ignored"}},
    {"Her ___ apology, delivered with a smirk, only made her brother angrier.",
     "insincere",
     {"heartfelt", "genuine", "sincere", "humble"}},
    {"The road was ___, winding back and forth up the steep hillside.",
     "serpentine",
     {"straight", "direct", "flat", "short"}},
    {"After years of neglect, the once ___ mansion had fallen into ruin.",
     "magnificent",
     {"shabby", "crumbling", "tiny", "ruined"}},
    {"The ___ child refused to eat anything green, no matter how it was cooked.",
     "finicky",
     {"hungry", "adventurous", "grateful", "starving"}},
    {"The two reports were ___: every detail in one matched the other exactly.",
     "identical",
     {"contradictory", "different", "unrelated", "opposite"}},
    {"The athlete's ___ training schedule left her little time for anything else.",
     "rigorous",
     {"relaxed", "lenient", "casual", "brief"}},
    {"The ___ speaker went on for two hours without making a single clear point.",
     "rambling",
     {"concise", "brief", "eloquent", "succinct"}},
    {"Even the most ___ observer could see that the bridge was about to collapse.",
     "casual",
     {"trained", "expert", "careful", "alert"}},
    {"The committee's decision was ___, with every member voting in favor.",
     "unanimous",
     {"divided", "split", "close", "disputed"}},
    {"His ___ remarks during the ceremony embarrassed his family.",
     "inappropriate",
     {"respectful", "fitting", "polite", "suitable"}},
    {"The professor's explanation ___ the confusing topic, and everyone finally understood.",
     "clarified",
     {"complicated", "obscured", "confused", "muddled"}},
    {"The once thriving town became ___ after the factory closed and families moved away.",
     "deserted",
     {"crowded", "bustling", "prosperous", "lively"}},
    {"Fearing the ice was too thin, the skaters were ___ to venture onto the pond.",
     "hesitant",
     {"eager", "keen", "thrilled", "quick"}},
    {"The inventor was ___; she filled notebook after notebook with new designs.",
     "prolific",
     {"idle", "unproductive", "lazy", "forgetful"}},
    {"The diplomat's ___ reply avoided offending either side.",
     "tactful",
     {"blunt", "rude", "careless", "harsh"}},
    {"Rainforests hold a ___ variety of plants and animals, more than anywhere else on land.",
     "vast",
     {"limited", "narrow", "tiny", "meager"}},
    {"The manager praised Lena's ___ work, which had no errors at all.",
     "meticulous",
     {"sloppy", "careless", "hasty", "rushed"}},
    {"The speech was ___; in just three sentences, the mayor said everything that mattered.",
     "succinct",
     {"rambling", "lengthy", "wordy", "tedious"}},
    {"Our neighbor's dog is ___; it barks at every car, squirrel and leaf that passes by.",
     "excitable",
     {"calm", "placid", "sleepy", "quiet"}},
    {"The ancient city was so well ___ that visitors can still walk its original streets.",
     "preserved",
     {"destroyed", "ruined", "neglected", "buried"}},
    {"The candidate's promises were ___: she had no plan to pay for any of them.",
     "unrealistic",
     {"practical", "affordable", "sensible", "modest"}},
    {"The debate grew so ___ that the moderator had to call for calm.",
     "heated",
     {"friendly", "polite", "calm", "dull"}},
};

// For readers, easy to hard: the clue sits in another clause and must be inferred through a
// cause (because, since, ", so") or a contrast (although, unlike, despite, but). The first wrong
// word is the one that misreads the signal: the word the sentence would want without "although".
// The top of grades 3-5 and difficulty 4 of grades 6-8.
const std::vector<Sentence> kInferred{
    {"Because the test was ___, most of the class finished early.",
     "easy",
     {"hard", "long", "tricky", "confusing"}},
    {"Because the water was ___, we could see fish on the bottom of the lake.",
     "clear",
     {"muddy", "deep", "dark", "cloudy"}},
    {"Although the box looked light, it was actually very ___.",
     "heavy",
     {"light", "empty", "small", "thin"}},
    {"Unlike his noisy sister, Ben is usually very ___.",
     "quiet",
     {"loud", "busy", "silly", "rowdy"}},
    {"Even though the test was long, Maya stayed ___ and finished every question.",
     "focused",
     {"distracted", "bored", "sleepy", "absent"}},
    {"Because the bridge was ___, the cars had to take a long way around.",
     "closed",
     {"open", "new", "wide", "short"}},
    {"Since the lake had frozen solid, it was ___ to skate on it.",
     "safe",
     {"dangerous", "impossible", "risky", "useless"}},
    {"The twins look alike, but their personalities are very ___.",
     "different",
     {"similar", "alike", "same", "matching"}},
    {"Instead of throwing the bottles away, our class decided to ___ them.",
     "recycle",
     {"waste", "trash", "dump", "break"}},
    {"The new student was ___ at first, but soon she made many friends.",
     "shy",
     {"friendly", "popular", "cheerful", "famous"}},
    {"Because the trail was steep and rocky, the hikers moved ___.",
     "cautiously",
     {"carelessly", "quickly", "swiftly", "boldly"}},
    {"The team lost the first game, but they ___ and won the next three.",
     "recovered",
     {"quit", "surrendered", "collapsed", "slumped"}},
    {"Because the museum was so ___, we could not see it all in one day.",
     "enormous",
     {"tiny", "small", "cozy", "simple"}},
    {"Ava could not choose which book to buy, so she stayed ___ for a long time.",
     "undecided",
     {"certain", "sure", "decided", "confident"}},
    {"The explorers were running out of food, so they had to ___ what was left.",
     "ration",
     {"waste", "devour", "discard", "spoil"}},
    {"The farmer hoped for rain because his fields were ___.",
     "parched",
     {"flooded", "muddy", "soggy", "drenched"}},
    {"The hikers carried extra water because the trail was long and ___.",
     "exhausting",
     {"short", "effortless", "shady", "relaxing"}},
    {"Although the task was ___, the team finished it on time.",
     "challenging",
     {"simple", "easy", "effortless", "short"}},
    {"Because the evidence was ___, the judge asked for more proof.",
     "insufficient",
     {"overwhelming", "convincing", "complete", "certain"}},
    {"The forecast predicted a ___ storm, so the school closed early.",
     "severe",
     {"gentle", "mild", "harmless", "brief"}},
    {"Since the club's funds were ___, it could afford only one field trip.",
     "limited",
     {"unlimited", "abundant", "plentiful", "generous"}},
    {"Despite his ___ appearance, the old sailor was remarkably strong.",
     "frail",
     {"powerful", "muscular", "sturdy", "robust"}},
    {"The ___ climber reached the top despite the icy wind.",
     "persistent",
     {"hesitant", "timid", "reluctant", "fearful"}},
    {"Because the sample was contaminated, the results of the experiment were ___.",
     "invalid",
     {"accurate", "reliable", "valid", "impressive"}},
    {"Although the critics expected the play to be tedious, the audience found it ___.",
     "captivating",
     {"boring", "tiresome", "dull", "predictable"}},
    {"Unlike her ___ brother, who saved every penny, Rosa spent her allowance right away.",
     "thrifty",
     {"wasteful", "careless", "extravagant", "lavish"}},
    {"Rather than ___ the problem, the council decided to study it for another year.",
     "addressing",
     {"delaying", "postponing", "stalling", "deferring"}},
    {"The medicine ___ his pain, so he was able to sleep through the night.",
     "relieved",
     {"worsened", "increased", "caused", "prolonged"}},
    {"The volcano had been ___ for centuries, so the eruption surprised everyone.",
     "dormant",
     {"active", "erupting", "restless", "explosive"}},
    {"Though usually ___, Marcus spoke up forcefully when he saw someone treated unfairly.",
     "reserved",
     {"outspoken", "talkative", "bold", "loud"}},
    {"Though the task seemed ___, the students completed it in less than an hour.",
     "daunting",
     {"trivial", "simple", "effortless", "easy"}},
    {"Because the region receives almost no rain, its soil is ___ and few crops can grow there.",
     "arid",
     {"fertile", "lush", "humid", "moist"}},
    {"The instructions were ___, so nobody knew which step came first.",
     "ambiguous",
     {"explicit", "precise", "clear", "detailed"}},
    {"She tried to ___ the argument by changing the subject, but her friends kept arguing.",
     "defuse",
     {"provoke", "prolong", "inflame", "intensify"}},
    {"The old bridge had become ___, so the city built a modern one beside it.",
     "obsolete",
     {"modern", "new", "sturdy", "popular"}},
    {"The plan seemed ___ at first, but it turned out to be completely impractical.",
     "feasible",
     {"impossible", "hopeless", "unrealistic", "absurd"}},
    {"Unlike the ___ first chapter, the second chapter was full of action.",
     "uneventful",
     {"thrilling", "exciting", "dramatic", "eventful"}},
    {"Because the cut was only ___, the doctor said it would heal within a few days.",
     "superficial",
     {"severe", "deep", "serious", "critical"}},
    {"The negotiator remained ___ even when the other side began shouting.",
     "composed",
     {"furious", "hysterical", "agitated", "irate"}},
    {"Although the novel's plot was ___, the characters were so vivid that few readers minded.",
     "predictable",
     {"original", "gripping", "suspenseful", "inventive"}},
    {"Because the speaker ___ so often, the audience lost track of her main point.",
     "digressed",
     {"focused", "summarized", "concluded", "clarified"}},
    {"Because the treaty was ___, neither country could change it without the other's consent.",
     "binding",
     {"optional", "temporary", "flexible", "informal"}},
    {"Unlike his ___ predecessor, who had ruled by fear, the new king listened to his people.",
     "tyrannical",
     {"benevolent", "gentle", "humble", "merciful"}},
    {"Despite the ___ of evidence against him, the jury found the defendant not guilty.",
     "abundance",
     {"lack", "absence", "scarcity", "shortage"}},
    {"Because the instructions were ___, Omar put the shelf together without a single mistake.",
     "explicit",
     {"vague", "confusing", "misleading", "incomplete"}},
    {"Although the hikers ___ their water from the first day, they ran out before reaching the "
     "spring.",
     "rationed",
     {"wasted", "squandered", "guzzled", "spilled"}},
    {"Because her argument was ___, not one of the judges could find a flaw in it.",
     "airtight",
     {"flimsy", "tenuous", "shaky", "contradictory"}},
    {"The storm caused ___ damage, but within a month the town had rebuilt almost everything.",
     "extensive",
     {"minimal", "slight", "minor", "negligible"}},
    {"Because she had never once been late or broken a promise in twenty years, her colleagues "
     "considered her ___.",
     "dependable",
     {"unpredictable", "erratic", "careless", "forgetful"}},
    {"Because no one had actually seen the suspect at the scene, the evidence against him was "
     "merely ___.",
     "circumstantial",
     {"conclusive", "direct", "undeniable", "definitive"}},
    {"Though the professor's books were famously ___, her lectures were always brief and to the "
     "point.",
     "verbose",
     {"concise", "succinct", "terse", "brief"}},
    {"Although the critic was usually ___ with praise, she called the young pianist's debut "
     "flawless.",
     "sparing",
     {"lavish", "generous", "gushing", "effusive"}},
};

// Two blanks, each held by its own clue; the choices are pairs of words. The first wrong pair
// keeps one right word and fails the other blank. For the top of grades 6-8, easy to hard.
struct TwoBlank {
    // Blanks are filled left to right: filled replaces only the first "___", so a second call
    // reaches the second blank.
    const char* text; // with two "___"
    // first belongs to the earlier blank and second to the later one. Both are compared by text
    // with the tempting pair to pick its explanation, and both are recorded under "keys" in the
    // rule.
    std::pair<const char*, const char*> answer;
    // At least one pair is needed, since front() is read. The front pair is what the explanation
    // describes. For {"quiet","surprised"} with front {"quiet","bored"}, the first words match, so
    // the explanation says quiet fits the first blank and bored does not fit the second.
    std::vector<std::pair<const char*, const char*>> wrong;
};

// Drawn only by make, when the difficulty row allows "two_blank" but not "plain".
// kit::pickInWindow is called with the grade range {6, 8} and part 0 of 1, so every difficulty
// that reaches this table draws from the same single part.
const std::vector<TwoBlank> kTwoBlank{
    {"Although the first act was ___, the second act was so ___ that the audience rose to cheer.",
     {"dull", "thrilling"},
     {{"dull", "tedious"},
      {"exciting", "thrilling"},
      {"thrilling", "dull"},
      {"lively", "monotonous"}}},
    {"Maya is usually ___, so her classmates were ___ when she spoke up loudly at the meeting.",
     {"quiet", "surprised"},
     {{"quiet", "bored"},
      {"talkative", "surprised"},
      {"loud", "astonished"},
      {"timid", "unimpressed"}}},
    {"The old map was so ___ that the explorers could not ___ the route to the ancient city.",
     {"faded", "trace"},
     {{"faded", "forget"}, {"clear", "trace"}, {"detailed", "follow"}, {"colorful", "find"}}},
    {"Although the storm was ___, it caused only ___ damage to the town.",
     {"fierce", "minor"},
     {{"fierce", "severe"}, {"mild", "minor"}, {"gentle", "slight"}, {"violent", "extensive"}}},
    {"Unlike his ___ brother, who spent every dollar he earned, Theo was ___ and saved most of his "
     "allowance.",
     {"extravagant", "thrifty"},
     {{"extravagant", "careless"},
      {"frugal", "thrifty"},
      {"cautious", "frugal"},
      {"generous", "lavish"}}},
    {"The scientist was ___ about the early results, because a single test is ___ proof of "
     "anything.",
     {"cautious", "insufficient"},
     {{"cautious", "conclusive"},
      {"confident", "insufficient"},
      {"thrilled", "definite"},
      {"certain", "adequate"}}},
    {"Because the path was ___, the hikers moved ___, testing each step before trusting it.",
     {"treacherous", "cautiously"},
     {{"treacherous", "hastily"},
      {"smooth", "cautiously"},
      {"safe", "carelessly"},
      {"level", "briskly"}}},
    {"Although the new phone was ___ at first, within a year it was so ___ that nearly everyone "
     "owned one.",
     {"rare", "widespread"},
     {{"rare", "scarce"},
      {"common", "widespread"},
      {"familiar", "popular"},
      {"plentiful", "rare"}}},
    {"The coach ___ the players for their effort, but she also ___ them for their careless "
     "mistakes.",
     {"praised", "criticized"},
     {{"praised", "thanked"},
      {"scolded", "criticized"},
      {"blamed", "rewarded"},
      {"ignored", "admired"}}},
    {"The diplomat's reply was ___, designed to ___ neither side in the tense negotiation.",
     {"tactful", "offend"},
     {{"tactful", "reassure"}, {"blunt", "offend"}, {"harsh", "upset"}, {"hostile", "provoke"}}},
    {"Because the evidence was ___, the jury could not ___ the defendant, and he walked free.",
     {"inconclusive", "convict"},
     {{"inconclusive", "acquit"},
      {"overwhelming", "convict"},
      {"decisive", "condemn"},
      {"solid", "release"}}},
    {"The once ___ town had become ___ after the mine closed and the families moved away.",
     {"bustling", "deserted"},
     {{"bustling", "lively"},
      {"empty", "deserted"},
      {"abandoned", "prosperous"},
      {"lonely", "thriving"}}},
    {"Despite her ___ of experience, the young pilot handled the emergency with remarkable ___.",
     {"lack", "calm"},
     {{"lack", "panic"}, {"wealth", "calm"}, {"years", "skill"}, {"abundance", "confusion"}}},
    {"The professor's explanation was so ___ that even the students who had been ___ finally "
     "understood.",
     {"lucid", "confused"},
     {{"lucid", "certain"},
      {"murky", "confused"},
      {"convoluted", "puzzled"},
      {"rambling", "lost"}}},
    {"Although the volcano had been ___ for centuries, scientists warned that it could ___ at any "
     "time.",
     {"dormant", "erupt"},
     {{"dormant", "sleep"}, {"active", "erupt"}, {"erupting", "collapse"}, {"extinct", "rest"}}},
    {"Rather than ___ the criticism, the author ___ it carefully and rewrote the weakest chapters.",
     {"dismissing", "considered"},
     {{"dismissing", "ignored"},
      {"accepting", "considered"},
      {"welcoming", "rejected"},
      {"heeding", "studied"}}},
    {"The instructions were so ___ that even a ___ cook could follow them without a single "
     "mistake.",
     {"clear", "novice"},
     {{"clear", "expert"}, {"vague", "novice"}, {"confusing", "beginner"}, {"detailed", "master"}}},
    {"Because the bridge had grown ___ with age, engineers declared it ___ and closed it to "
     "traffic.",
     {"fragile", "unsafe"},
     {{"fragile", "sturdy"}, {"sturdy", "unsafe"}, {"strong", "secure"}, {"weak", "sound"}}},
    {"Though the speech was ___, lasting barely two minutes, it was ___ enough to move many "
     "listeners to tears.",
     {"brief", "powerful"},
     {{"brief", "dull"}, {"lengthy", "powerful"}, {"long", "moving"}, {"short", "boring"}}},
    {"Unlike the ___ desert to the south, the northern valley is ___, with rivers and green "
     "fields.",
     {"arid", "fertile"},
     {{"arid", "barren"}, {"lush", "fertile"}, {"humid", "dry"}, {"fertile", "arid"}}},
    {"Because the negotiator remained ___ while everyone around her shouted, she was able to ___ "
     "the dispute.",
     {"composed", "resolve"},
     {{"composed", "worsen"}, {"furious", "resolve"}, {"agitated", "settle"}, {"calm", "inflame"}}},
    {"Although the first draft of the essay was ___, the final version was ___, with every "
     "sentence carefully chosen.",
     {"sloppy", "polished"},
     {{"sloppy", "careless"}, {"polished", "refined"}, {"neat", "messy"}, {"rough", "crude"}}},
    {"Since the club's funds were ___, the members had to ___ their plans for a trip abroad.",
     {"meager", "abandon"},
     {{"meager", "expand"}, {"plentiful", "abandon"}, {"ample", "scrap"}, {"scarce", "enlarge"}}},
    {"The inventor was ___, producing so many designs that her notebooks ___ every shelf in the "
     "workshop.",
     {"prolific", "filled"},
     {{"prolific", "emptied"},
      {"idle", "filled"},
      {"lazy", "crowded"},
      {"unproductive", "covered"}}},
    {"The critic, usually ___ with praise, surprised readers by calling the young pianist's debut "
     "___.",
     {"sparing", "flawless"},
     {{"sparing", "mediocre"},
      {"lavish", "flawless"},
      {"generous", "brilliant"},
      {"stingy", "ordinary"}}},
    {"Because the ancient manuscript was so ___, the librarians handled it only with gloves and "
     "kept it ___ from sunlight.",
     {"fragile", "shielded"},
     {{"fragile", "exposed"},
      {"durable", "shielded"},
      {"sturdy", "protected"},
      {"delicate", "unprotected"}}},
};

// Puts word into the sentence's first blank and returns the copy; the input is untouched. Example:
// ("We cut the paper with ___.", "scissors") gives "We cut the paper with scissors." Two calls
// fill a two-blank sentence in order.
std::string filled(const std::string& sentence, const std::string& word) {
    std::string out = sentence;
    // find gives npos when the text has no blank. The guard below then returns the sentence
    // unchanged instead of calling replace at npos.
    const auto at = out.find("___");
    // 3 is the length of "___", so exactly the three underscores are replaced and the punctuation
    // after them stays.
    if (at != std::string::npos)
        out.replace(at, 3, word);
    // The explanations use this to show the complete sentence with the right word in place.
    return out;
}

// What a signal word in the sentence tells, and why the tempting word fails it.
std::string clueFor(const std::string& sentence, const std::string& tempting) {
    // The space padding lets a signal word at the very start or end still match the " word "
    // search below. Example: "Because the test..." becomes " because the test ...", so " because "
    // is found at position 0.
    std::string low = " " + sentence + " ";
    // Lowercasing lets "Although" or "Unlike" at the start of a sentence match the lower-case
    // lists.
    for (auto& c : low)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Commas, semicolons, periods and colons become spaces so a signal next to punctuation still
    // matches. Example: "... finished, so she ..." turns ", so" into "  so ", where " so " is
    // found. Apostrophes are kept, so "other's" stays one token.
    for (auto& c : low)
        if (c == ',' || c == ';' || c == '.' || c == ':')
            c = ' ';
    // Each entry is matched as a whole word or phrase. Two-word entries ("even though", "rather
    // than") are matched as phrases, and the message below uses "The words ... show" for them.
    static const std::vector<std::string> contrast{
        "although", "even though", "though",     "despite", "unlike",    "but",
        "yet",      "rather than", "instead of", "however", "even when", "whereas"};
    // "so" matches any standalone "so", including "so ___ that" in sentences such as "The movie
    // was so ___ that". Such a sentence then gets the cause message unless a contrast word comes
    // earlier.
    static const std::vector<std::string> cause{"because", "since", "so", "as a result",
                                                "therefore"};
    // Returns the earliest position in low of any word in the list, and that word. It returns npos
    // and an empty string when none is found, which the checks below rely on.
    auto first = [&](const std::vector<std::string>& words) {
        // Starts at npos so that the first word found always replaces it.
        std::size_t best = std::string::npos;
        std::string found;
        // The whole list is scanned, so the result is the word that appears first in the sentence,
        // not the first in the list. In "Even though the test was long", " even though " starts
        // before " though ", so "even though" is reported.
        for (const auto& w : words) {
            // The surrounding spaces make this a whole-word search: " so " is not found inside
            // "also" or "soup", and " but " is not found inside "button".
            const auto at = low.find(" " + w + " ");
            // Strict < keeps the earlier list entry when two entries start at the same place.
            if (at < best) {
                // best is the position of the leading space, which stays comparable across words
                // of any length.
                best = at;
                // The word is kept so the message can quote it.
                found = w;
            }
        }
        // A pair is returned so the caller can compare contrast and cause positions and also tell
        // "none" (empty word) apart.
        return std::make_pair(best, found);
    };
    // c1 is npos and contrastWord empty when the sentence has no contrast signal.
    const auto [c1, contrastWord] = first(contrast);
    // A sentence may hold both kinds of signal; the positions decide which one is explained.
    const auto [c2, causeWord] = first(cause);
    // Without a tempting word, only what the signal asks for.
    const std::string t = tempting.empty() ? "" : " The choice " + tempting;
    // With a tempting word this appends, for example, " The choice hard does not fit that clue."
    // With an empty tempting word, as fromTwoBlank passes, nothing is appended.
    const std::string fails = tempting.empty() ? "" : t + " does not fit that clue.";
    // The contrast is used when it appears no later than any cause word. When no cause word is
    // found, c2 is npos, so any contrast wins. Example: "Although the box looked light, it was
    // actually very ___." finds "although" at 0 and gives the contrast message.
    if (!contrastWord.empty() && c1 <= c2)
        return (contrastWord.find(' ') == std::string::npos
                    ? "The word " + contrastWord + " shows"
                    : "The words " + contrastWord + " show") +
               " a contrast, so the missing word must go against the rest of the sentence." + fails;
    // Reached only when there is no contrast word or it comes after the cause word. Example:
    // "Because the water was ___, we could see fish" gives "The word because links a cause and its
    // result...".
    if (!causeWord.empty())
        return "The word " + causeWord +
               " links a cause and its result, so the missing word must fit that reason." + fails;
    // With no signal word at all, the result is empty if there is no tempting word; otherwise a
    // generic sentence names the tempting choice.
    return tempting.empty() ? ""
                            : "The choice " + tempting +
                                  " does not fit the meaning of the rest of the sentence.";
}

// A missing row (null) or a row with an empty forms list allows every form. So when no difficulty
// data is found, make treats the difficulty as plain, and each such difficulty counts toward the
// plain table's parts.
bool allows(const difficulty::Bounds* row, const std::string& form) {
    // Only an exact text match with a listed form counts; make asks only about "two_blank" and
    // "plain".
    return !row || row->forms.empty() ||
           std::find(row->forms.begin(), row->forms.end(), form) != row->forms.end();
}

// Joins a pair into one choice text with a spaced ellipsis (U+2026). Example: {"dull","thrilling"}
// becomes "dull … thrilling". The answer and every wrong pair go through it, so all choices share
// one format and the rule's key matches the answer's choice text.
std::string pairText(const std::pair<const char*, const char*>& p) {
    // The std::string conversion of the first part lets the following + calls concatenate the char
    // pointers.
    return std::string(p.first) + " \u2026 " + p.second;
}

// The generator has no data members. Each call to make reads only its arguments and the constant
// tables, and the same pack, difficulty and seed lead to the same kSpoken, kTwoBlank, kInferred or
// kWritten entry.
class SentenceCompletion : public SectionGenerator {
public:
    // The key is also passed to kit::rngFor, kit::startItem and difficulty::boundsFor. Changing it
    // changes the random stream and which difficulty rows are looked up.
    std::string key() const override { return "sentence_completion"; }
    // The generator's version number, returned through the SectionGenerator interface.
    int version() const override { return 4; }

    // The wording follows the same split that make uses: non-readers hear the sentence and pick a
    // picture, and readers read it.
    SectionInfo info(const PackContext& pack) const override {
        // Non-reader packs are checked first; make likewise sends them to kSpoken without looking
        // at difficulty rows.
        if (!pack.reader)
            return {"Sentence Completion", Battery::verbal,
                    "Listen to the sentence. One word is missing. Choose the picture that "
                    "finishes the sentence best.",
                    "Understanding spoken sentences and everyday words."};
        // Only the middle family's instruction mentions two words, since kTwoBlank items are meant
        // for the top of grades 6-8. The rows, not this text, decide whether a two-blank item
        // appears.
        if (difficulty::familyOf(pack) == difficulty::Family::middle)
            return {"Sentence Completion", Battery::verbal,
                    "Read the sentence. One or two words are missing. Choose the word, or the "
                    "pair of words, that finishes the sentence best.",
                    "Understanding what a sentence means and choosing the words that fit it."};
        // Every other reader family gets the one-word wording.
        return {"Sentence Completion", Battery::verbal,
                "Read the sentence. One word is missing. Choose the word that finishes the "
                "sentence best.",
                "Understanding what a sentence means and choosing the word that fits it."};
    }

    // The row of the pack's family says which sentence forms a difficulty takes: two blanks
    // (the top of grades 6-8), a clue to infer through a cause or a contrast (no plain
    // sentences), or any one-blank sentence, the family's plain difficulties sharing the pack's
    // part of the plain table easy to hard.
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // Non-readers always take a picture question from kSpoken. The difficulty rows are not
        // consulted, so the pack's reader flag alone decides this branch.
        if (!pack.reader) {
            // kit::pickByGrade gets the table size, the pack, the difficulty and the seed, plus
            // the argument {0, 2}. The returned index is used directly into kSpoken.
            const auto at = kit::pickByGrade(kSpoken.size(), pack, difficulty, seed, {0, 2});
            // fromSentence sees that the pack is not a reader and builds picture choices.
            return fromSentence(pack, difficulty, seed, kSpoken[at]);
        }
        // row may be null when no bounds exist for this key, pack and difficulty; allows then
        // treats every form as allowed.
        const auto* row = difficulty::boundsFor(key(), pack, difficulty);
        // Two blanks only when the row lists "two_blank" and excludes "plain". A row with an empty
        // forms list allows both, so it falls through to the plain branch.
        if (allows(row, "two_blank") && !allows(row, "plain"))
            return fromTwoBlank(
                pack, difficulty, seed,
                kTwoBlank[kit::pickInWindow(kTwoBlank.size(), pack, {6, 8}, 0, 1, seed)]);
        // Reached when the row excludes "plain" and, by the test above, also excludes "two_blank":
        // the inferred-clue table.
        if (!allows(row, "plain"))
            return fromSentence(
                pack, difficulty, seed,
                kInferred[kit::pickInWindow(kInferred.size(), pack, {3, 8}, 0, 1, seed)]);
        // Lists which of difficulties 1 to 5 accept plain sentences, in increasing order. The
        // position of the current difficulty in this list picks its part of kWritten.
        std::vector<int> plain;
        // The range 1 to 5 is fixed here, so a difficulty outside it is not found in plain.
        for (int d = 1; d <= 5; ++d)
            if (allows(difficulty::boundsFor(key(), pack, d), "plain"))
                plain.push_back(d);
        // part is the index of the current difficulty in plain. Example: plain {1, 2, 3} at
        // difficulty 2 gives part 1. If the difficulty is absent, find returns end and part equals
        // plain.size(); the min below clamps that to the last part.
        const auto part = static_cast<std::size_t>(
            std::find(plain.begin(), plain.end(), difficulty) - plain.begin());
        // kWritten is split into plain.size() parts within the grade range {3, 8}. With plain {1,
        // 2, 3}, difficulty 3 draws from part 2 of 3, the harder end of the table, which is
        // ordered easy to hard.
        return fromSentence(
            pack, difficulty, seed,
            kWritten[kit::pickInWindow(kWritten.size(), pack, {3, 8},
                                       std::min(part, plain.size() - 1), plain.size(), seed)]);
    }

private:
    // Builds a one-blank item from any of the three single-blank tables. pack.reader chooses text
    // or picture choices and whether the explanation names the signal word. Every choice and the
    // explanation draw on one rng seeded by seed and key.
    Generated fromSentence(const PackContext& pack, int difficulty, std::uint64_t seed,
                           const Sentence& s) const {
        // Seeded from seed and key, so a repeated seed gives the same shuffles and choice
        // placement.
        Rng rng = kit::rngFor(seed, key());
        // The first wrong word of a sentence is its most tempting one and is always offered.
        std::vector<std::string> wrong(s.wrong.begin() + 1, s.wrong.end());
        // Only the entries after the front one are shuffled, so different seeds offer different
        // less tempting words.
        rng.shuffle(wrong);
        // The tempting word goes back at the front before the resize, so the cut below never drops
        // it.
        wrong.insert(wrong.begin(), s.wrong.front());
        // Keeps choices - 1 wrong words. With 4 choices, a kWritten entry (4 wrong) keeps its
        // tempting word plus 2 of the other 3 in shuffled order. A kSpoken entry (3 wrong) keeps
        // all 3. A larger pack.choices cannot add words beyond the entry's list.
        wrong.resize(std::min<std::size_t>(wrong.size(), pack.choices - 1));

        // out also collects the pictures made for non-reader choices, through kit::keep.
        Generated out;
        // Both single- and two-blank items carry these same two tags.
        Item& item = out.item = kit::startItem(pack, key(), Battery::verbal, difficulty,
                                               {"vocabulary", "sentence meaning"});
        // The stem keeps the "___" as written; non-readers hear the same text.
        item.stem.text = s.text;
        // For readers the stored answer is already the shown text; the picture branch replaces it
        // below.
        std::string answerText = s.answer;
        // Filled by kit::placeChoices in either branch and passed to kit::explain.
        std::string letter;
        // Readers get plain text choices. The answer spec has an empty second field and a null
        // third, as in the other calls to placeChoices in this file.
        if (pack.reader) {
            // placeChoices receives rng, so the answer's position also follows the seed.
            letter =
                kit::placeChoices(item, {s.answer, "", nullptr}, kit::asTextChoices(wrong), rng);
        } else {
            // Each picture choice uses spoken(name) as its text, and objectPicture(name) as its
            // image, stored in out.pictures through kit::keep. The choice text is therefore not
            // the underscored library name.
            auto choice = [&](const std::string& name) {
                // The third ChoiceSpec field is null, as in the text choices.
                return kit::ChoiceSpec{spoken(name), kit::keep(out.pictures, objectPicture(name)),
                                       nullptr};
            };
            // answerText is switched to the spoken form, so the explanation and the rule key match
            // the text on the answer's picture choice.
            answerText = spoken(s.answer);
            // others follows the order of wrong: the tempting object first, then the shuffled
            // rest.
            std::vector<kit::ChoiceSpec> others;
            // Each wrong object gets its own picture, stored in out.pictures alongside the
            // answer's.
            for (const auto& w : wrong)
                others.push_back(choice(w));
            // The answer's ChoiceSpec is built here with its own picture, then placed among the
            // others.
            letter = kit::placeChoices(item, choice(s.answer), others, rng);
        }
        // Example: "Only nest makes sense in the sentence: The bird sat in its nest with the
        // eggs."
        std::string why =
            "Only " + answerText + " makes sense in the sentence: " + filled(s.text, answerText);
        // Only readers get the signal-word sentence. wrong.front() is the entry's tempting word,
        // because it was put back at the front before the resize.
        if (pack.reader)
            why += " " + clueFor(s.text, wrong.front());
        // kit::explain receives the reasoning and the letter returned by placeChoices.
        item.explanation.text = kit::explain(why, letter);
        // The rule keeps the sentence with its blank, and answerText as the key, spoken form for
        // pictures.
        item.extra["rule"] = kit::wordRuleFor(item, answerText, {{"sentence", s.text}});
        // Returns the item and, for non-readers, the pictures its choices use.
        return out;
    }

    // Builds a two-blank item whose choices are pairs joined by pairText. It follows the same
    // steps as fromSentence, but always with text choices. Its explanation names the signal word
    // through clueFor with no tempting word, then explains separately which half of the tempting
    // pair fails.
    Generated fromTwoBlank(const PackContext& pack, int difficulty, std::uint64_t seed,
                           const TwoBlank& s) const {
        // Seeded the same way as fromSentence, so a repeated seed repeats the pair order and
        // placement.
        Rng rng = kit::rngFor(seed, key());
        // The first wrong pair is held back from the shuffle, as in fromSentence, so it is always
        // offered.
        std::vector<std::pair<const char*, const char*>> others(s.wrong.begin() + 1, s.wrong.end());
        // Only the less tempting pairs are shuffled.
        rng.shuffle(others);
        // Put back in front so the resize below keeps it.
        others.insert(others.begin(), s.wrong.front());
        // Example: with 4 choices, the 4 wrong pairs of an entry become the front pair plus 2
        // shuffled ones.
        others.resize(std::min<std::size_t>(others.size(), pack.choices - 1));
        std::vector<std::string> wrong;
        // Wrong pairs are turned into text only after the cut, in the same order, so
        // others.front() and wrong.front() stay the same pair.
        for (const auto& p : others)
            wrong.push_back(pairText(p));

        // No pictures are made on this path, so out holds only the item.
        Generated out;
        // Tagged the same way as single-blank items.
        Item& item = out.item = kit::startItem(pack, key(), Battery::verbal, difficulty,
                                               {"vocabulary", "sentence meaning"});
        // The stem shows both "___" marks unfilled.
        item.stem.text = s.text;
        // The joined pair is the answer's choice text and the rule key, so the three agree.
        const std::string answerText = pairText(s.answer);
        // Pairs are placed as ordinary text choices, using the same rng as the shuffle.
        const std::string letter =
            kit::placeChoices(item, {answerText, "", nullptr}, kit::asTextChoices(wrong), rng);
        // t is the entry's first wrong pair, kept at the front above.
        const auto& t = others.front();
        // Picks the sentence by comparing text with the answer. Same first word: the second word
        // is blamed. Same second word: the first word is blamed. Otherwise neither word fits.
        // Example: answer {"fierce","minor"} and t {"fierce","severe"} give "In the pair fierce …
        // severe, fierce fits the first blank, but severe does not fit the second."
        const std::string tempting = "In the pair " + pairText(t) + ", " +
                                     (std::string(t.first) == s.answer.first
                                          ? std::string(t.first) + " fits the first blank, but " +
                                                t.second + " does not fit the second."
                                      : std::string(t.second) == s.answer.second
                                          ? std::string(t.second) + " fits the second blank, but " +
                                                t.first + " does not fit the first."
                                          : std::string("neither word fits its clue."));
        // The inner call fills the left blank with the first word, the outer call the remaining
        // blank. Example: "Although the storm was fierce, it caused only minor damage to the
        // town."
        std::string both = filled(filled(s.text, s.answer.first), s.answer.second);
        // clueFor gets an empty tempting word, so it only states what the signal word asks for;
        // the tempting pair is handled by the sentence above. If the sentence has no signal word,
        // clueFor returns an empty string here.
        item.explanation.text = kit::explain("Only " + answerText + " fits both blanks: " + both +
                                                 " " + clueFor(s.text, "") + " " + tempting,
                                             letter);
        // Besides the joined pair as key, "keys" records the two words separately, first blank
        // then second, matching the header's "keys":[W1,W2].
        item.extra["rule"] = kit::wordRuleFor(
            item, answerText, {{"sentence", s.text}, {"keys", {s.answer.first, s.answer.second}}});
        // Returns the item only; no pictures are made on this path.
        return out;
    }
};

} // namespace

// Returns a new generator each call; since SentenceCompletion keeps no state, instances are
// interchangeable.
std::unique_ptr<SectionGenerator> makeSentenceCompletionGenerator() {
    // Returned as a SectionGenerator pointer; the concrete type is visible only in this file.
    return std::make_unique<SentenceCompletion>();
}

} // namespace qv::gen
